// The title bar's menus: one open at a time. Any press outside the bar, a right-click anywhere
// (a context menu opening) or Escape closes it; the arrows move between its entries.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { contextMenuLimit } from "../shared/context-menu-position";
import { moveInMenu } from "../shared/menu-keys";
import { translate } from "../shared/translate";
import { pageZoom } from "../shared/zoom";

export interface MenuEntry {
  label: string;
  kb?: string;
  testId?: string;
  act: () => void;
}

export interface Menu {
  title: string;
  entries: MenuEntry[];
}

const EDGE = 8;

export function MenuBar({ menus }: { menus: Menu[] }) {
  const [open, setOpen] = useState<string | null>(null);
  const bar = useRef<HTMLDivElement>(null);
  const drop = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (open === null) return;
    const closeOutside = (event: Event) => {
      if (!bar.current?.contains(event.target as Node)) setOpen(null);
    };
    const closeOnRightClick = () => setOpen(null);
    // Escape hands focus back to the menu's title; a shortcut opens something else.
    const closeOnKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        setOpen(null);
        bar.current?.querySelector<HTMLElement>(".menu-title.on")?.focus();
      } else if (event.ctrlKey || event.altKey || event.metaKey) {
        setOpen(null);
      }
    };
    // Capture phase: whatever opens next (a context menu, a card's menu button) may stop the event.
    document.addEventListener("pointerdown", closeOutside, true);
    document.addEventListener("contextmenu", closeOnRightClick, true);
    document.addEventListener("keydown", closeOnKey);
    return () => {
      document.removeEventListener("pointerdown", closeOutside, true);
      document.removeEventListener("contextmenu", closeOnRightClick, true);
      document.removeEventListener("keydown", closeOnKey);
    };
  }, [open]);

  // Under its title, moved left as far as needed to stay inside the window.
  useLayoutEffect(() => {
    const menu = drop.current;
    const title = menu?.previousElementSibling;
    if (!menu || !title) return;
    const zoom = pageZoom();
    const limit = contextMenuLimit(innerWidth, innerHeight, zoom);
    const below = title.getBoundingClientRect().bottom + 4;
    menu.style.maxWidth = `${limit.maxWidth}px`;
    menu.style.maxHeight = `${innerHeight / zoom - below - EDGE}px`;
    const left = title.getBoundingClientRect().left;
    menu.style.left = `${Math.max(EDGE, Math.min(left, innerWidth / zoom - menu.offsetWidth - EDGE))}px`;
    menu.style.top = `${below}px`;
  }, [open]);

  return (
    <div className="menubar" ref={bar}>
      {menus.map((menu) => (
        <div className="menu" key={menu.title}>
          <button
            className={open === menu.title ? "menu-title on" : "menu-title"}
            data-testid={`menu-${menu.title.toLowerCase()}`}
            title={translate(menu.title)}
            aria-haspopup="menu"
            aria-expanded={open === menu.title}
            onClick={() => setOpen(open === menu.title ? null : menu.title)}
            onKeyDown={(event) => {
              if (event.key !== "ArrowDown" || open !== menu.title) return;
              event.preventDefault();
              drop.current?.querySelector<HTMLElement>(".menu-item")?.focus();
            }}
          >
            {translate(menu.title)}
          </button>
          {open === menu.title && (
            <div
              className="menu-drop"
              role="menu"
              ref={drop}
              onKeyDown={(event) => moveInMenu(event, ".menu-item")}
            >
              {menu.entries.map((entry) => (
                <button
                  key={entry.label}
                  role="menuitem"
                  className="menu-item"
                  data-testid={entry.testId}
                  onClick={() => {
                    setOpen(null);
                    entry.act();
                  }}
                >
                  <span>{entry.label}</span>
                  {entry.kb && <span className="menu-kb">{entry.kb}</span>}
                </button>
              ))}
            </div>
          )}
        </div>
      ))}
    </div>
  );
}
