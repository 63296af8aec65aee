// Editors holding text that is not saved yet; whoever would drop one asks the user first.
import { translate } from "../shared/translate";

export interface DiscardQuestion {
  title: string;
  body: string;
  confirm: string;
  danger: boolean;
}

const unsaved = new Map<symbol, string>();

/** Marks an editor's text of the named file as unsaved; the returned function clears the mark. */
export function markUnsaved(name: string): () => void {
  const key = Symbol(name);
  unsaved.set(key, name);
  return () => unsaved.delete(key);
}

export function hasUnsavedEdits(): boolean {
  return unsaved.size > 0;
}

/** True when nothing unsaved would be lost, or the user agrees to lose it. */
export async function confirmDiscardEdits(
  ask: (question: DiscardQuestion) => Promise<boolean>,
): Promise<boolean> {
  if (!hasUnsavedEdits()) return true;
  const names = [...unsaved.values()];
  return ask({
    title: translate("Discard changes?"),
    body: translate("{name} has edits that are not saved. They will be lost.", {
      name: names.join(", "),
    }),
    confirm: translate("Discard"),
    danger: true,
  });
}
