// The page's one icon set: line drawings in the current text colour, placed inline.
import type { ReactElement, ReactNode } from "react";

// One line drawing in the set's style, for the set and for the few drawings used in one place.
export function line(children: ReactNode, strokeWidth = 1.8): ReactElement {
  return (
    <svg
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

const box = (
  <>
    <path d="M12 2.8 20 7.4v9.2L12 21.2 4 16.6V7.4z" />
    <path d="M4 7.4 12 12l8-4.6M12 12v9.2" />
  </>
);

export const Icon = {
  hex: line(box, 1.6),
  cube: line(box, 1.5),
  monitor: line(
    <>
      <rect x="3" y="4" width="18" height="12" rx="2" />
      <path d="M9 20h6M12 16v4" />
    </>,
  ),
  branch: line(
    <>
      <path d="M6 3v12" />
      <circle cx="6" cy="18" r="2.5" />
      <circle cx="18" cy="6" r="2.5" />
      <path d="M18 8.5c0 5-6 4.5-11.2 7.6" />
    </>,
  ),
  sync: line(
    <>
      <path d="M20 11a8 8 0 0 0-14.3-4.9L4 8" />
      <path d="M4 3.5V8h4.5" />
      <path d="M4 13a8 8 0 0 0 14.3 4.9L20 16" />
      <path d="M20 20.5V16h-4.5" />
    </>,
  ),
  revert: line(
    <>
      <path d="M4 12a8 8 0 1 0 2.4-5.7L4 8.5" />
      <path d="M4 3.5v5h5" />
    </>,
  ),
  chev: line(<path d="m6 9 6 6 6-6" />),
  chevron: line(<path d="m9 6 6 6-6 6" />),
  arrow: line(<path d="M5 12h14M13 6l6 6-6 6" />),
  search: line(
    <>
      <circle cx="11" cy="11" r="6.5" />
      <path d="m16 16 4.5 4.5" />
    </>,
  ),
  check: line(<path d="m5 12.5 4.5 4.5L19 7.5" />, 2),
  moon: line(<path d="M20 14.5A8 8 0 0 1 9.5 4a8 8 0 1 0 10.5 10.5z" />),
  sun: line(
    <>
      <circle cx="12" cy="12" r="4" />
      <path d="M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4" />
    </>,
  ),
  spinner: (
    <svg viewBox="0 0 24 24" fill="none" strokeWidth={2.4} strokeLinecap="round" aria-hidden="true">
      <circle cx="12" cy="12" r="9" stroke="rgba(255,255,255,.3)" />
      <path d="M12 3a9 9 0 0 1 9 9" stroke="#fff" />
    </svg>
  ),
  spark: line(
    <>
      <path d="M10 3.5c.6 4.2 2.3 5.9 6.5 6.5-4.2.6-5.9 2.3-6.5 6.5-.6-4.2-2.3-5.9-6.5-6.5 4.2-.6 5.9-2.3 6.5-6.5z" />
      <path
        d="M18 14.5c.3 1.8 1 2.5 2.8 2.8-1.8.3-2.5 1-2.8 2.8-.3-1.8-1-2.5-2.8-2.8 1.8-.3 2.5-1 2.8-2.8z"
        fill="currentColor"
      />
    </>,
  ),
  people: line(
    <>
      <circle cx="9" cy="8" r="3.5" />
      <path d="M2.5 20c.6-3.6 3.2-5.5 6.5-5.5s5.9 1.9 6.5 5.5" />
      <path d="M15.5 4.7a3.5 3.5 0 0 1 0 6.6M18 14.8c1.9.7 3.1 2.4 3.5 5.2" />
    </>,
  ),
  terminal: line(
    <>
      <rect x="3" y="4" width="18" height="16" rx="2" />
      <path d="m7 9 3 3-3 3M12.5 15H17" />
    </>,
  ),
  clock: line(
    <>
      <circle cx="12" cy="12" r="8.5" />
      <path d="M12 7.5V12l3 2" />
    </>,
  ),
  log: line(
    <>
      <path d="M6 3h8.5L19 7.5V21H6z" />
      <path d="M9 11h7M9 14.5h7M9 18h4.5" />
    </>,
  ),
  vscode: line(<path d="M8.5 7 3.5 12l5 5M15.5 7l5 5-5 5" />),
  hammer: line(
    <>
      <path d="m13.5 10.5-8.8 8.8a1.6 1.6 0 0 0 2.3 2.3l8.8-8.8" />
      <path d="m12 6 3.5-3.5 6 6L18 12l-2-2-1.5 1.5-3-3L13 7z" />
    </>,
  ),
  lock: line(
    <>
      <rect x="5" y="10.5" width="14" height="10" rx="2" />
      <path d="M8 10.5V7.5a4 4 0 0 1 8 0v3" />
    </>,
  ),
  unlock: line(
    <>
      <rect x="5" y="10.5" width="14" height="10" rx="2" />
      <path d="M8 10.5V7.5a4 4 0 0 1 7.7-1.5" />
    </>,
  ),
  shelf: line(<path d="M4 6h16M4 12h16M4 18h16M6 6v12M18 6v12" />),
  folder: line(
    <path d="M3.5 6.5a2 2 0 0 1 2-2h4l2 2.5h7a2 2 0 0 1 2 2v8.5a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z" />,
  ),
  up: line(<path d="M12 19V5M6 11l6-6 6 6" />),
  down: line(<path d="M12 5v14M6 13l6 6 6-6" />),
  upload: line(
    <>
      <path d="M12 15V4M7 9l5-5 5 5" />
      <path d="M4 15v3.5A1.5 1.5 0 0 0 5.5 20h13a1.5 1.5 0 0 0 1.5-1.5V15" />
    </>,
  ),
  database: line(
    <>
      <ellipse cx="12" cy="6" rx="7.5" ry="3" />
      <path d="M4.5 6v12c0 1.7 3.4 3 7.5 3s7.5-1.3 7.5-3V6M4.5 12c0 1.7 3.4 3 7.5 3s7.5-1.3 7.5-3" />
    </>,
  ),
  gear: line(
    <>
      <circle cx="12" cy="12" r="3" />
      <path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1" />
    </>,
  ),
  cross: line(<path d="M6 6l12 12M18 6 6 18" />, 2),
  more: line(
    <>
      <circle cx="5.5" cy="12" r="1" />
      <circle cx="12" cy="12" r="1" />
      <circle cx="18.5" cy="12" r="1" />
    </>,
    2.4,
  ),
  ue: (
    <svg viewBox="0 0 1280 1280" fill="currentColor" aria-hidden="true">
      <path
        fillRule="evenodd"
        d="M640 40a600 600 0 1 1 0 1200A600 600 0 0 1 640 40zm0 80a520 520 0 1 0 0 1040 520 520 0 0 0 0-1040z"
      />
      <path d="M520 330c-120 60-200 170-200 300 0 90 40 170 110 230-20-60-20-120 10-170l0 210c60 70 150 110 250 110 60 0 120-15 170-45l80-95 0 105c80-80 130-180 130-290 0-60-15-120-40-170-30 90-80 150-140 190V450c0-60-40-95-95-95-40 0-70 20-95 45V370c-60-10-120-20-180-40zm100 190c30-30 75-20 75 20v290c-40 30-95 30-135 0V560c20-10 40-25 60-40z" />
    </svg>
  ),
} satisfies Record<string, ReactElement>;

export type IconName = keyof typeof Icon;
