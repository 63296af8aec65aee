// The one context menu of the main window; any click, scroll or Escape elsewhere closes it.
import { useEffect, useRef, type ReactElement } from "react";
import { contextMenuPosition } from "./context-menu-position";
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
  const latestClose = useRef(onClose);
  latestClose.current = onClose;
  useEscape(onClose);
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

  const { left, top } = contextMenuPosition(
    x,
    y,
    items.length,
    window.innerWidth,
    window.innerHeight,
    pageZoom(),
  );
  const withIcons = items.some((item) => item.icon);
  return (
    <div
      className="ctxmenu"
      role="menu"
      data-testid="context-menu"
      style={{ left, top }}
      onClick={(event) => event.stopPropagation()}
      onContextMenu={(event) => event.preventDefault()}
    >
      {items.map((item, index) => (
        <button
          key={index}
          role="menuitem"
          className={item.danger ? "ctxitem danger" : "ctxitem"}
          onClick={() => {
            onClose();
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
