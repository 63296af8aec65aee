// A password field with the lock icon; Enter signs in whatever the state of the button beside it.
import { Icon } from "./icons";
import { IconInput } from "./IconInput";

export interface PasswordInputProps {
  name: string;
  value: string;
  onChange: (value: string) => void;
  onEnter: () => void;
  autoFocus?: boolean;
}

export function PasswordInput({ name, value, onChange, onEnter, autoFocus }: PasswordInputProps) {
  return (
    <IconInput
      name={name}
      icon={Icon.lock}
      type="password"
      value={value}
      autoFocus={autoFocus}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          onEnter();
        }
      }}
    />
  );
}
