// The page's own title bar: brand, whatever the screen puts in the middle, theme and window buttons.
import type { ReactNode } from "react";
import { AppLogo } from "../shared/AppLogo";
import { Icon } from "../shared/icons";
import { translate } from "../shared/translate";
import { WindowButtons } from "./WindowButtons";

interface TitleBarProps {
  light: boolean;
  onToggleTheme: () => void;
  children?: ReactNode;
}

export function TitleBar({ light, onToggleTheme, children }: TitleBarProps) {
  return (
    <header className="titlebar" data-keep-drag-region="">
      <div className="brand" data-keep-drag-region="">
        <span className="logo">
          <AppLogo />
        </span>
        <span className="app-name">
          {"Corvane\u00a0Keep "}
          <em>— Perforce</em>
        </span>
      </div>
      {children}
      <div className="titlebar-space" data-keep-drag-region="" />
      <button
        className="theme-btn"
        title={translate("Theme")}
        data-testid="theme-toggle"
        onClick={onToggleTheme}
      >
        {light ? Icon.sun : Icon.moon}
      </button>
      <WindowButtons />
    </header>
  );
}
