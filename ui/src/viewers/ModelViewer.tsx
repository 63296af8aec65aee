// A 3D model in the file view: loaded from its bytes, framed on a shadow floor, orbit, zoom and pan,
// with its triangle, vertex, mesh and material counts.
import "./viewers.css";
import { useEffect, useMemo, useRef, useState } from "react";
import type { Object3D } from "three";
import { Icon } from "../shared/icons";
import { NativeApi } from "../shared/native-api";
import { translate } from "../shared/translate";
import { MetaRow } from "./MetaRow";
import { modelExtension, parseModel } from "./model-formats";
import { createModelScene, type SceneHandle } from "./model-scene";
import {
  disposeObject,
  groupedCount,
  NO_STATS,
  releaseArrays,
  releaseBuffer,
  type ModelStats,
} from "./model-stats";

export interface ModelViewerProps {
  depot: string;
  name: string;
  spec?: string;
  bytes?: ArrayBuffer;
  forceExt?: string;
}

type Status = { state: "loading" } | { state: "ok" } | { state: "error"; message: string };

/** What the viewer shows for one input; a change of input shows "loading" from its first frame. */
interface Shown {
  input: unknown[];
  status: Status;
  stats: ModelStats;
}

const LOADING: Status = { state: "loading" };

/** Resolves after the next frame is painted, so "loading" shows before a long parse holds the page. */
function afterPaint(): Promise<void> {
  return new Promise((resume) => requestAnimationFrame(() => setTimeout(resume)));
}

export function ModelViewer({ depot, name, spec, bytes, forceExt }: ModelViewerProps) {
  const stageRef = useRef<HTMLDivElement>(null);
  const input = useMemo(
    () => [depot, name, spec, bytes, forceExt],
    [depot, name, spec, bytes, forceExt],
  );
  const [shown, setShown] = useState<Shown | null>(null);
  const current = shown?.input === input ? shown : null;
  const status = current?.status ?? LOADING;
  const stats = current?.stats ?? NO_STATS;
  const [wireframe, setWireframe] = useState(false);
  const [grid, setGrid] = useState(true);
  const [handle, setHandle] = useState<SceneHandle | null>(null);
  const toggles = useRef({ wireframe, grid });
  toggles.current = { wireframe, grid };

  useEffect(() => {
    const container = stageRef.current;
    if (!container) return;
    let cancelled = false;
    const fail = (reason: unknown) => {
      if (!cancelled)
        setShown({
          input,
          status: { state: "error", message: messageOf(reason) },
          stats: NO_STATS,
        });
    };
    // The bytes are asked for first, so the native read runs while the stage is being built.
    const reading = bytes
      ? Promise.resolve(bytes)
      : spec
        ? NativeApi.printDepot(spec)
        : NativeApi.readDepot(depot);
    let scene: ReturnType<typeof createModelScene> | null = null;
    let observer: ResizeObserver | null = null;
    // The bytes this run read and the model it showed are freed with it, by whichever of the load
    // and the cleanup ends last; bytes given by the caller stay theirs.
    let read: ArrayBuffer | null = null;
    let shownModel: Object3D | null = null;
    const release = (model: Object3D) => {
      releaseArrays(model, bytes);
      if (read) releaseBuffer(read);
    };
    try {
      scene = createModelScene(container);
      const created = scene;
      observer = new ResizeObserver(() => created.resize());
      observer.observe(container);
    } catch (reason) {
      fail(reason);
    }
    const load = async (stage: NonNullable<typeof scene>) => {
      const data = await reading;
      if (!bytes) read = data;
      await afterPaint();
      if (cancelled) {
        if (read) releaseBuffer(read);
        return;
      }
      const model = await parseModel(data ?? new ArrayBuffer(0), modelExtension(name, forceExt));
      if (cancelled) {
        disposeObject(model);
        release(model);
        return;
      }
      shownModel = model;
      const counts = stage.show(model, toggles.current.wireframe, toggles.current.grid);
      setShown({ input, status: { state: "ok" }, stats: counts });
      setHandle(stage);
    };
    if (scene) load(scene).catch(fail);
    else reading.catch(() => undefined); // the stage failed: its error is the one shown
    return () => {
      cancelled = true;
      observer?.disconnect();
      scene?.dispose();
      if (shownModel) release(shownModel);
      setHandle(null);
    };
  }, [input, depot, name, spec, bytes, forceExt]);

  const dot = name.lastIndexOf(".");
  const ok = status.state === "ok";
  return (
    <div className="asset" data-testid="model-view">
      <div className="stage v3d" ref={stageRef}>
        <div className="lbl2">
          {Icon.cube}
          3D · {dot < 0 ? "" : name.slice(dot + 1).toUpperCase()}
        </div>
        {ok && handle && (
          <div className="v3d-tools">
            <button
              className={wireframe ? "v3d-btn on" : "v3d-btn"}
              title={translate("Wireframe")}
              data-testid="model-wireframe"
              onClick={() => {
                handle.toggleWire(!wireframe);
                setWireframe(!wireframe);
              }}
            >
              ◫
            </button>
            <button
              className={grid ? "v3d-btn on" : "v3d-btn"}
              title={translate("Grid")}
              data-testid="model-grid"
              onClick={() => {
                handle.toggleGrid(!grid);
                setGrid(!grid);
              }}
            >
              ▦
            </button>
            <button
              className="v3d-btn"
              title={translate("Reset view")}
              data-testid="model-reset"
              onClick={handle.reset}
            >
              ⟲
            </button>
          </div>
        )}
        {status.state === "loading" && (
          <div className="viewer-msg">
            <span className="ldr" />
            {translate("Loading model…")}
          </div>
        )}
        {status.state === "error" && (
          <div className="viewer-msg err" data-testid="model-error">
            {status.message}
          </div>
        )}
        {ok && (
          <div className="hint">
            {translate("drag — rotate · wheel — zoom · right-click — pan")}
          </div>
        )}
      </div>
      <div className="assetmeta" data-testid="model-stats" data-state={status.state}>
        <MetaRow k={translate("Triangles")} v={groupedCount(stats.tris)} />
        <MetaRow k={translate("Vertices")} v={groupedCount(stats.verts)} />
        <MetaRow k={translate("Meshes · Materials")} v={`${stats.meshes} · ${stats.mats}`} />
        <MetaRow k={translate("Render")} v="three.js · PBR" acc />
      </div>
    </div>
  );
}

/** A loader's or the page's message, a native text as it came, else the thrown value as text. */
function messageOf(reason: unknown): string {
  const message = (reason as { message?: unknown } | null)?.message;
  return typeof message === "string" ? message : String(reason);
}
