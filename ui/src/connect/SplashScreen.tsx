// The start screen while the last session is restored; its steps only mark time.
import { useEffect, useState } from "react";
import { Icon } from "../shared/icons";
import { OverlayScreen } from "./OverlayScreen";
import { translate } from "../shared/translate";

const STEPS = ["Connecting to server…", "Authenticating…", "Loading workspace…", "Syncing state…"];
const STEP_MS = 750;
const PACKET_DELAYS = [0, 0.28, 0.56, 0.84, 1.12, 1.4];

interface SplashScreenProps {
  light: boolean;
  onToggleTheme: () => void;
}

export function SplashScreen({ light, onToggleTheme }: SplashScreenProps) {
  const [counter, setCounter] = useState(0);
  useEffect(() => {
    const interval = setInterval(() => setCounter((n) => n + 1), STEP_MS);
    return () => clearInterval(interval);
  }, []);
  return (
    <OverlayScreen light={light} onToggleTheme={onToggleTheme}>
      <div className="splash" data-testid="splash">
        <div className="splash-logo">{Icon.cube}</div>
        <div className="flow">
          <span className="node">{Icon.monitor}</span>
          <span className="wire">
            {PACKET_DELAYS.map((delay) => (
              <i key={delay} className="packet" style={{ animationDelay: `${delay}s` }} />
            ))}
          </span>
          <span className="node">
            <svg
              viewBox="0 0 24 24"
              fill="none"
              stroke="currentColor"
              strokeWidth="1.8"
              aria-hidden="true"
            >
              <ellipse cx="12" cy="5.5" rx="7.5" ry="2.8" />
              <path d="M4.5 5.5v13c0 1.5 3.4 2.8 7.5 2.8s7.5-1.3 7.5-2.8v-13" />
              <path d="M4.5 12c0 1.5 3.4 2.8 7.5 2.8s7.5-1.3 7.5-2.8" />
            </svg>
          </span>
        </div>
        <div className="splash-title">{"Corvane\u00a0Keep"}</div>
        <div className="splash-step">{translate(STEPS[Math.min(counter, STEPS.length - 1)])}</div>
        <div className="splash-bar" />
      </div>
    </OverlayScreen>
  );
}
