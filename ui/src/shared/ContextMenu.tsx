// The one context menu of the main window: as wide as its longest item up to the window, inside the
// window. Any click, scroll or Escape elsewhere closes it; it opens with focus on its first item,
// the arrows move, Enter runs, and Escape hands focus back to where the menu was opened from.
import { useEffect, useLayoutEffect, useRef, type ReactElement } from "react";
import { contextMenuLimit, contextMenuPosition } from "./context-menu-position";
import { moveInMenu } from "./menu-keys";
import { useEscape } from "./use-escape";
import { pageZoom } from "./zoom";

export interface ContextMenuItem {
  label: string;
  icon?: ReactElement;
  danger?: boolean;
  act: () => void;
}

export interface ContextMenuProps {
  x: number;
  y: number;
  items: ContextMenuItem[];
  onClose: () => void;
}

export function ContextMenu({ x, y, items, onClose }: ContextMenuProps) {
  const box = useRef<HTMLDivElement>(null);
  const opener = useRef<Element | null>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;
  const closeToOpener = () => {
    onClose();
    if (opener.current instanceof HTMLElement && opener.current.isConnected) {
      opener.current.focus();
    }
  };
  useEscape(closeToOpener);
  useEffect(() => {
    const close = () => latestClose.current();
    document.addEventListener("click", close);
    // Capture phase, so scrolling any inner list closes the menu too.
    document.addEventListener("scroll", close, true);
    return () => {
      document.removeEventListener("click", close);
      document.removeEventListener("scroll", close, true);
    };
  }, []);

  const zoom = pageZoom();
  // Placed once its size is known, before it is painted.
  useLayoutEffect(() => {
    const menu = box.current;
    if (!menu) return;
    const size = { width: menu.offsetWidth, height: menu.offsetHeight };
    const place = contextMenuPosition(x, y, size, innerWidth, innerHeight, pageZoom());
    menu.style.left = `${place.left}px`;
    menu.style.top = `${place.top}px`;
  }, [x, y, items]);
  useEffect(() => {
    opener.current ??= document.activeElement;
    box.current?.querySelector<HTMLElement>(".ctxitem")?.focus();
  }, [items]);

  const withIcons = items.some((item) => item.icon);
  return (
    <div
      ref={box}
      className="ctxmenu"
      role="menu"
      data-testid="context-menu"
      style={{ left: x / zoom, top: y / zoom, ...contextMenuLimit(innerWidth, innerHeight, zoom) }}
      onClick={(event) => event.stopPropagation()}
      onContextMenu={(event) => event.preventDefault()}
      onKeyDown={(event) => moveInMenu(event, ".ctxitem")}
    >
      {items.map((item, index) => (
        <button
          key={index}
          role="menuitem"
          className={item.danger ? "ctxitem danger" : "ctxitem"}
          title={item.label}
          onClick={() => {
            closeToOpener();
            item.act();
          }}
        >
          {withIcons && <span className="ctx-ic">{item.icon}</span>}
          <span>{item.label}</span>
        </button>
      ))}
    </div>
  );
}
