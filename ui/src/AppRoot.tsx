// The top of the page: splash while starting, then the Connect screen or the main window.
import { useEffect, useState } from "react";
import { ConnectScreen } from "./connect/ConnectScreen";
import type { P4Record, SavedSession } from "./shared/file-record";
import { MainWindow } from "./frame/MainWindow";
import { NativeApi } from "./shared/native-api";
import { clearSession, loadSession, saveSession } from "./connect/session-store";
import { SplashScreen } from "./connect/SplashScreen";
import { useTheme } from "./shared/theme";
import { useLanguage } from "./shared/translate";
import { UpdateCard } from "./frame/UpdateCard";
import { useZoom } from "./shared/zoom";

type Screen = "loading" | "connect" | "main";

const SPLASH_WITHOUT_SESSION_MS = 900;
const SPLASH_WITH_SESSION_MS = 1000;

// The update card stays mounted while the screens change.
export function AppRoot() {
  return (
    <>
      <CurrentScreen />
      <UpdateCard />
    </>
  );
}

function CurrentScreen() {
  const [screen, setScreen] = useState<Screen>("loading");
  const [info, setInfo] = useState<P4Record | null>(null);
  const [session, setSession] = useState<SavedSession | null>(null);
  const [saved] = useState(loadSession);
  // The Connect screen starts from the stored session, or from the one just left.
  const [prefill, setPrefill] = useState(saved);
  const [light, toggleTheme] = useTheme();
  const [language, changeLanguage] = useLanguage();
  const [zoom, setZoom] = useZoom();

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    let alive = true;
    if (!saved) {
      timer = setTimeout(() => setScreen("connect"), SPLASH_WITHOUT_SESSION_MS);
    } else {
      const minimum = new Promise<void>((resolve) => {
        timer = setTimeout(resolve, SPLASH_WITH_SESSION_MS);
      });
      const restored = NativeApi.restore(saved.server, saved.user, saved.client).then(
        (record) => ({ record }),
        () => null,
      );
      // A failed restore is silent: the stored session stays and prefills the Connect screen.
      void Promise.all([restored, minimum]).then(([outcome]) => {
        if (!alive) return;
        if (outcome) {
          setInfo(outcome.record);
          setSession(saved);
          setScreen("main");
        } else {
          setScreen("connect");
        }
      });
    }
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [saved]);

  const disconnect = () => {
    NativeApi.disconnect().catch(() => undefined);
    clearSession();
    setPrefill(session);
    setInfo(null);
    setSession(null);
    setScreen("connect");
  };

  if (screen === "loading") return <SplashScreen light={light} onToggleTheme={toggleTheme} />;
  if (screen === "connect" || !info || !session) {
    return (
      <ConnectScreen
        light={light}
        onToggleTheme={toggleTheme}
        initial={prefill}
        onDone={(record, next) => {
          saveSession(next);
          setInfo(record);
          setSession(next);
          setScreen("main");
        }}
      />
    );
  }
  return (
    <MainWindow
      info={info}
      session={session}
      light={light}
      onToggleTheme={toggleTheme}
      language={language}
      onLanguage={changeLanguage}
      zoom={zoom}
      onZoom={setZoom}
      onInfo={setInfo}
      onSession={(next) => {
        setSession(next);
        saveSession(next);
      }}
      onDisconnect={disconnect}
    />
  );
}
