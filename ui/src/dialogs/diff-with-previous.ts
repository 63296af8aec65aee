// The comparison of a stored revision with the revision before it.
import { failureText } from "../shared/failure-text";
import type { FileRecord } from "../shared/file-record";
import { NativeApi } from "../shared/native-api";
import { splitPath } from "../shared/paths";
import { translate } from "../shared/translate";

export interface DiffModal {
  kind: "diff";
  title: string;
  text: string;
}

/** The diff dialog to open, or the error text to show in a toast. */
export async function diffWithPrevious(file: FileRecord): Promise<DiffModal | { error: string }> {
  const depot = file.depotFile ?? "";
  const rev = Number(file.rev || 0);
  if (!depot || !(rev > 1)) return { error: translate("No earlier revision to compare.") };
  try {
    const text = await NativeApi.diff2(`${depot}#${rev - 1}`, `${depot}#${rev}`);
    return {
      kind: "diff",
      title: `${splitPath(depot).name}  #${rev - 1} ↔ #${rev}`,
      text: text || translate("(files are identical)"),
    };
  } catch (reason) {
    return { error: failureText(reason) };
  }
}
