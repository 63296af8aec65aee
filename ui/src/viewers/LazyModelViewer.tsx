// The 3D viewer and its libraries are loaded with the first model shown, not with the window.
import { lazy, Suspense } from "react";
import type { ModelViewerProps } from "./ModelViewer";

const Viewer = lazy(() =>
  import("./ModelViewer").then((module) => ({ default: module.ModelViewer })),
);

export function LazyModelViewer(props: ModelViewerProps) {
  return (
    <Suspense fallback={null}>
      <Viewer {...props} />
    </Suspense>
  );
}
