// The Unreal project file and the solution found in the working folder.
import { useEffect, useState } from "react";
import { NativeApi } from "../shared/native-api";

export function useProjectFiles(workingFolder: string) {
  const [projectFile, setProjectFile] = useState("");
  const [solutionPath, setSolutionPath] = useState("");
  useEffect(() => {
    if (!workingFolder) {
      setProjectFile("");
      setSolutionPath("");
      return;
    }
    let current = true;
    NativeApi.findUproject(workingFolder).then(
      (path) => current && setProjectFile(path || ""),
      () => current && setProjectFile(""),
    );
    NativeApi.findSln(workingFolder).then(
      (path) => current && setSolutionPath(path || ""),
      () => current && setSolutionPath(""),
    );
    return () => {
      current = false;
    };
  }, [workingFolder]);
  return { projectFile, solutionPath };
}
