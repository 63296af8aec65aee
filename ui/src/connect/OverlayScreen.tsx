// A window with the title bar and one centred card: the frame of the splash and the Connect screen.
import type { ReactNode } from "react";
import { TitleBar } from "../frame/TitleBar";

interface OverlayScreenProps {
  light: boolean;
  onToggleTheme: () => void;
  children: ReactNode;
}

export function OverlayScreen({ light, onToggleTheme, children }: OverlayScreenProps) {
  return (
    <div className="win">
      <TitleBar light={light} onToggleTheme={onToggleTheme} />
      <div className="overlay">{children}</div>
    </div>
  );
}
