// The program's emblem: a line that forks into two branches ending in rings.
import { useId } from "react";

export function AppLogo() {
  // Several logos may be on screen; each needs its own gradient id, safe inside url().
  const gradient = "cvlogo-" + useId().replace(/[^\w-]/g, "");
  const stroke = `url(#${gradient})`;
  return (
    <svg className="cvlogo" viewBox="0 0 32 32" fill="none" aria-hidden="true">
      <defs>
        <linearGradient id={gradient} gradientUnits="userSpaceOnUse" x1="6" y1="24" x2="26" y2="8">
          <stop offset="0" stopColor="#8b6cf6" />
          <stop offset="1" stopColor="#49a6ff" />
        </linearGradient>
      </defs>
      <g stroke={stroke} strokeWidth="2.7" strokeLinecap="round" strokeLinejoin="round">
        <path d="M6 16 H10 L14.5 9.5 H20" />
        <path d="M10 16 L14.5 22.5 H20" />
        <circle cx="22.5" cy="9.5" r="3" />
        <circle cx="22.5" cy="22.5" r="3" />
      </g>
      <g stroke={stroke} strokeWidth="1.9" strokeLinecap="round" opacity="0.5">
        <path d="M15 14 H19" />
        <path d="M15 16 H20" />
        <path d="M15 18 H18" />
      </g>
    </svg>
  );
}
