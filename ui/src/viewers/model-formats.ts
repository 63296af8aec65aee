// Turns a model file's bytes into a three.js object, with the loader its extension names. A model
// shown has triangles; textures that could not be loaded are replaced by a neutral material.
import { LoadingManager, type Object3D } from "three";
import { ColladaLoader } from "three/examples/jsm/loaders/ColladaLoader.js";
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";
import { ThreeMFLoader } from "three/examples/jsm/loaders/3MFLoader.js";
import { parseFbx } from "./fbx-model";
import { parseGeometryModel } from "./geometry-formats";
import { modelText } from "./model-text";
import { modelFromData } from "./model-transfer";
import type { ModelAnswer, ModelRequest } from "./model-worker";
import { disposeObject, modelStats, neutraliseFailedTextures } from "./model-stats";
import { checkZipEntries, TOO_LARGE_TO_SHOW } from "./unpack-bounds";
import { WORKER_FORMATS } from "./worker-models";
import { workerAnswer } from "../shared/worker-answer";

export const UNSUPPORTED_FORMAT = "Format not supported by the viewer";
export const NO_GEOMETRY = "No geometry in file";
export const OUTSIDE_FILES = "The model refers to files outside it";

/** The extension that picks the loader: the forced one, else the name's own, lower-cased. */
export function modelExtension(name: string, forceExt?: string): string {
  if (forceExt) return forceExt;
  const lowered = name.toLowerCase();
  return lowered.slice(lowered.lastIndexOf(".") + 1);
}

export function isLocalAddress(url: string): boolean {
  return /^(blob|data):/i.test(url);
}

// Anything a model names by another address (a texture beside it, an external buffer, a web
// address) would be fetched from the page's origin or the network: it gets an empty answer instead.
const BLOCKED = "data:application/octet-stream,";

/** The loads of one model: only blob: and data: addresses, the others counted as blocked. */
export class LocalLoads {
  readonly manager = new LoadingManager();
  blocked = 0;
  private pending = 0;
  private waiting: (() => void)[] = [];

  constructor() {
    this.manager.setURLModifier((url) => {
      if (isLocalAddress(url)) return url;
      this.blocked++;
      return BLOCKED;
    });
    const start = this.manager.itemStart.bind(this.manager);
    const end = this.manager.itemEnd.bind(this.manager);
    this.manager.itemStart = (url) => {
      this.pending++;
      start(url);
    };
    this.manager.itemEnd = (url) => {
      end(url);
      if (--this.pending > 0) return;
      for (const resume of this.waiting.splice(0)) resume();
    };
  }

  /** Resolves once every texture and buffer the loader asked for has loaded or failed. */
  settled(): Promise<void> {
    if (this.pending === 0) return Promise.resolve();
    return new Promise((resume) => this.waiting.push(resume));
  }
}

// A parse of a large OBJ, STL, PLY or FBX file held the page for hundreds of milliseconds: it runs
// in a worker of its own that ends with the model. The caller keeps its bytes; the worker gets a
// copy. Null where no worker runs, or where it could not make the model.
async function parsedInWorker(bytes: ArrayBuffer, extension: string): Promise<Object3D | null> {
  if (typeof Worker === "undefined" || !WORKER_FORMATS.includes(extension)) return null;
  const worker = new Worker(new URL("./model-worker.ts", import.meta.url), { type: "module" });
  const request: ModelRequest = { bytes, extension };
  const made = await workerAnswer<ModelAnswer>(worker, request).catch(() => null);
  return made && modelFromData(made);
}

async function load(
  bytes: ArrayBuffer,
  extension: string,
  manager: LoadingManager,
): Promise<Object3D> {
  const made = await parsedInWorker(bytes, extension);
  if (made) return made;
  switch (extension) {
    case "glb":
    case "gltf":
      return (await new GLTFLoader(manager).parseAsync(bytes, "")).scene;
    case "obj":
    case "stl":
    case "ply":
      return parseGeometryModel(bytes, extension);
    case "fbx":
      return parseFbx(bytes, manager);
    case "dae": {
      const collada = new ColladaLoader(manager).parse(modelText(bytes), "");
      if (!collada?.scene) throw new Error("Collada: empty scene");
      return collada.scene;
    }
    case "3mf":
      checkZipEntries(new Uint8Array(bytes));
      return new ThreeMFLoader(manager).parse(bytes);
    default:
      throw new Error(UNSUPPORTED_FORMAT);
  }
}

const OWN_TEXTS = [UNSUPPORTED_FORMAT, TOO_LARGE_TO_SHOW];

export async function parseModel(bytes: ArrayBuffer, extension: string): Promise<Object3D> {
  const loads = new LocalLoads();
  let model: Object3D;
  try {
    model = await load(bytes, extension, loads.manager);
  } catch (reason) {
    // A loader that failed for want of a file beside the model says nothing a user can act on.
    const own = OWN_TEXTS.includes((reason as Error | null)?.message ?? "");
    throw loads.blocked > 0 && !own ? new Error(OUTSIDE_FILES) : reason;
  }
  await loads.settled();
  neutraliseFailedTextures(model);
  if (modelStats(model).tris === 0) {
    disposeObject(model);
    throw new Error(loads.blocked > 0 ? OUTSIDE_FILES : NO_GEOMETRY);
  }
  return model;
}
