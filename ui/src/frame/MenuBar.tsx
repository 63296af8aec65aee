// The title bar's menus: one open at a time; a click outside the bar closes it.
import { useEffect, useRef, useState } from "react";
import { translate } from "../shared/translate";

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

export function MenuBar({ menus }: { menus: Menu[] }) {
  const [open, setOpen] = useState<string | null>(null);
  const bar = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const close = (event: MouseEvent) => {
      if (!bar.current?.contains(event.target as Node)) setOpen(null);
    };
    document.addEventListener("click", close);
    return () => document.removeEventListener("click", close);
  }, []);
  return (
    <div className="menubar" ref={bar}>
      {menus.map((menu) => (
        <div className="menu" key={menu.title}>
          <button
            className={open === menu.title ? "menu-title on" : "menu-title"}
            data-testid={`menu-${menu.title.toLowerCase()}`}
            onClick={() => setOpen(open === menu.title ? null : menu.title)}
          >
            {translate(menu.title)}
          </button>
          {open === menu.title && (
            <div className="menu-drop" role="menu">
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
