// Confirmation, prompt and context menu of the main window: one of each at a time.
import { useCallback, useState } from "react";
import type { ContextMenuItem } from "../shared/ContextMenu";
import { openingPoint, type MenuOpening } from "../shared/context-menu-position";
import { pageZoom } from "../shared/zoom";
import type { ConfirmRequest, PromptRequest } from "./frame-services";

export interface PendingConfirm extends ConfirmRequest {
  resolve: (answer: boolean) => void;
}

export interface OpenContextMenu {
  x: number;
  y: number;
  items: ContextMenuItem[];
}

export function useFrameDialogs() {
  const [confirmation, setConfirmation] = useState<PendingConfirm | null>(null);
  const [prompt, setPrompt] = useState<PromptRequest | null>(null);
  const [contextMenu, setContextMenu] = useState<OpenContextMenu | null>(null);

  const askConfirm = useCallback(
    (request: ConfirmRequest) =>
      new Promise<boolean>((resolve) => setConfirmation({ ...request, resolve })),
    [],
  );
  const answerConfirm = useCallback((answer: boolean) => {
    setConfirmation((open) => {
      open?.resolve(answer);
      return null;
    });
  }, []);
  const openContextMenu = useCallback((event: MenuOpening, items: ContextMenuItem[]) => {
    event.preventDefault();
    event.stopPropagation();
    setContextMenu({ ...openingPoint(event, pageZoom()), items });
  }, []);
  return {
    confirmation,
    askConfirm,
    answerConfirm,
    prompt,
    openPrompt: setPrompt,
    closePrompt: useCallback(() => setPrompt(null), []),
    contextMenu,
    openContextMenu,
    closeContextMenu: useCallback(() => setContextMenu(null), []),
  };
}
