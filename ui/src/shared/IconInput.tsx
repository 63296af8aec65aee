// A text input with an icon at its left, as the Connect screen's fields show them.
import type { InputHTMLAttributes, ReactNode } from "react";

interface IconInputProps extends InputHTMLAttributes<HTMLInputElement> {
  icon: ReactNode;
  /** Element id and test id of the input. */
  name: string;
}

export function IconInput({ icon, name, ...input }: IconInputProps) {
  return (
    <span className="inp">
      <span className="fld-ic">{icon}</span>
      <input id={name} data-testid={name} spellCheck={false} {...input} />
    </span>
  );
}
