// Arrow keys between the items of an open menu, and the keys that open a row's menu.
import type { KeyboardEvent as ReactKeyboardEvent } from "react";

/** Moves focus to the next or previous item (wrapping) on ArrowDown/ArrowUp, Home and End. */
export function moveInMenu(event: ReactKeyboardEvent<HTMLElement>, itemSelector: string): void {
  const items = [...event.currentTarget.querySelectorAll<HTMLElement>(itemSelector)];
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLElement);
  let next: number;
  if (event.key === "ArrowDown") next = (at + 1) % items.length;
  else if (event.key === "ArrowUp") next = (at - 1 + items.length) % items.length;
  else if (event.key === "Home") next = 0;
  else if (event.key === "End") next = items.length - 1;
  else return;
  event.preventDefault();
  items[next].focus();
}

/** Shift+F10 or the Menu key. */
export function isMenuKey(event: ReactKeyboardEvent): boolean {
  return event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey);
}
