// The detected code editors and the one in force.
import { useEffect, useState } from "react";
import type { EditorInfo } from "../shared/file-record";
import { chosenEditor } from "./frame-rules";
import { NativeApi } from "../shared/native-api";
import { loadEditorId, saveEditorId } from "../connect/session-store";
import { translate } from "../shared/translate";

export function useEditors() {
  const [editors, setEditors] = useState<EditorInfo[]>([]);
  const [storedId, setStoredId] = useState(loadEditorId);
  useEffect(() => {
    let current = true;
    NativeApi.listEditors().then(
      (list) => current && setEditors(Array.isArray(list) ? list : []),
      () => current && setEditors([]),
    );
    return () => {
      current = false;
    };
  }, []);
  const chosen = chosenEditor(editors, storedId);
  return {
    editors,
    editorId: chosen?.id ?? "default",
    editorName: chosen?.name ?? translate("System default"),
    pickEditor: (id: string) => {
      setStoredId(id);
      saveEditorId(id);
    },
  };
}
