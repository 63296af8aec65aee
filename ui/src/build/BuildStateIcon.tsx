// The build's state as a glyph: a spinner while running, then a tick or a cross.
import type { ReactElement } from "react";
import { Icon } from "../shared/icons";

export function BuildStateIcon({
  building,
  ok,
  idle,
}: {
  building: boolean;
  ok: boolean | null;
  /** Shown before any result. */
  idle: ReactElement | string;
}) {
  if (building) return <span className="spin">{Icon.spinner}</span>;
  if (ok === true) return <>✓</>;
  if (ok === false) return <>✗</>;
  return <>{idle}</>;
}
