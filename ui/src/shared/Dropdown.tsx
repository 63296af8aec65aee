// The page's drop-down select: a trigger button and a list of options with optional sub-lines.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { Icon } from "./icons";

export interface DropdownOption {
  value: string;
  label: string;
  sub?: string;
}

interface DropdownProps {
  value: string;
  options: DropdownOption[];
  onChange: (value: string) => void;
  icon?: ReactNode;
  placeholder: string;
  testId?: string;
}

export function Dropdown({ value, options, onChange, icon, placeholder, testId }: DropdownProps) {
  const [open, setOpen] = useState(false);
  const element = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const pressOutside = (event: MouseEvent) => {
      if (!element.current?.contains(event.target as Node)) setOpen(false);
    };
    const escape = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    document.addEventListener("mousedown", pressOutside);
    document.addEventListener("keydown", escape);
    return () => {
      document.removeEventListener("mousedown", pressOutside);
      document.removeEventListener("keydown", escape);
    };
  }, []);

  const selected = options.find((option) => option.value === value);
  return (
    <div className={open ? "xsel open" : "xsel"} ref={element}>
      <button
        type="button"
        className="xsel-trig"
        data-testid={testId}
        onClick={() => setOpen((isOpen) => !isOpen)}
      >
        {icon}
        {selected ? (
          <span className="xsel-val">{selected.label}</span>
        ) : (
          <span className="xsel-ph">{placeholder}</span>
        )}
        <span className="xsel-chev">{Icon.chev}</span>
      </button>
      {open && (
        <div className="xsel-list" role="listbox">
          {options.length === 0 ? (
            <div className="xsel-empty">{placeholder}</div>
          ) : (
            options.map((option) => (
              <button
                type="button"
                key={option.value}
                role="option"
                aria-selected={option.value === value}
                className={option.value === value ? "xsel-item on" : "xsel-item"}
                onClick={() => {
                  onChange(option.value);
                  setOpen(false);
                }}
              >
                <span className="xsel-ic">{option.value === value && Icon.check}</span>
                <span className="xsel-body">
                  <span className="xsel-name">{option.label}</span>
                  {option.sub && <span className="xsel-sub">{option.sub}</span>}
                </span>
              </button>
            ))
          )}
        </div>
      )}
    </div>
  );
}
