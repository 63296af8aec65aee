// Keys on a focusable row of a list: the arrows move to the row above or below, Enter or Space does
// what a click does, Shift+F10 or the Menu key opens the row's menu.
import type { KeyboardEvent as ReactKeyboardEvent } from "react";
import { isMenuKey } from "./menu-keys";

export interface RowKeys {
  /** The rows the arrows walk, and the element that holds them. */
  rows: string;
  scope: string;
  open: (event: ReactKeyboardEvent<HTMLElement>) => void;
  menu?: (event: ReactKeyboardEvent<HTMLElement>) => void;
}

export function rowKeyDown(event: ReactKeyboardEvent<HTMLElement>, keys: RowKeys): void {
  // Keys on the row's own buttons are theirs.
  if (event.target !== event.currentTarget) return;
  if (event.key === "ArrowDown" || event.key === "ArrowUp") {
    event.preventDefault();
    const rows = [
      ...(event.currentTarget.closest(keys.scope) ?? document).querySelectorAll<HTMLElement>(
        keys.rows,
      ),
    ];
    const at = rows.indexOf(event.currentTarget);
    const next = rows[at + (event.key === "ArrowDown" ? 1 : -1)];
    next?.focus();
    next?.scrollIntoView({ block: "nearest" });
  } else if (event.key === "Enter" || event.key === " ") {
    event.preventDefault();
    keys.open(event);
  } else if (keys.menu && isMenuKey(event)) {
    keys.menu(event);
  }
}
