// Revealing a path in the file manager and copying to the clipboard, each ending in a toast.
import { failureText } from "../shared/failure-text";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";

type ShowToast = (text: string, error?: boolean) => void;

export async function revealInExplorer(path: string, showToast: ShowToast): Promise<void> {
  if (!path) {
    showToast(translate("Path not set"), true);
    return;
  }
  try {
    await NativeApi.openInExplorer(path);
  } catch (error) {
    showToast(failureText(error), true);
  }
}

export async function copyText(text: string, what: string, showToast: ShowToast): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    showToast(translate("{what} copied", { what }));
  } catch {
    showToast(translate("Copy failed"), true);
  }
}
