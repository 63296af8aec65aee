// The model stages' one WebGL renderer. A context lost or dropped by the page keeps its buffers,
// compiled shaders and drawing buffer until the page's garbage is next collected, which WebKit may
// put off for many models: so the next model in the view takes the same context, and the context
// is given up, its drawing buffer shrunk first, only once no stage has taken it back.
import { WebGLRenderer } from "three";

let renderer: WebGLRenderer | null = null;
let release = 0;

/** The renderer, made anew when there is none or its context is lost. */
export function takeRenderer(): WebGLRenderer {
  clearTimeout(release);
  if (renderer?.getContext().isContextLost()) endRenderer();
  renderer ??= new WebGLRenderer({
    antialias: true,
    alpha: true,
    powerPreference: "high-performance",
  });
  return renderer;
}

/** Gives the renderer back: kept through this turn for a stage built at once, then ended. */
export function giveBackRenderer(given: WebGLRenderer): void {
  if (given !== renderer) return;
  clearTimeout(release);
  release = window.setTimeout(endRenderer);
}

function endRenderer(): void {
  if (!renderer) return;
  const ended = renderer;
  renderer = null;
  // The drawing buffer is resized only while the context lives.
  ended.setSize(1, 1);
  ended.dispose();
  ended.forceContextLoss();
}
