// Parses a model of a geometry-only format off the page's thread and answers it as data whose
// arrays move back without a copy.
import { parseGeometryModel } from "./geometry-formats";
import { modelData, type ModelData } from "./model-transfer";

export interface ModelRequest {
  bytes: ArrayBuffer;
  extension: string;
}

export type ModelAnswer = { model: ModelData } | { error: string };

self.onmessage = ({ data }: MessageEvent<ModelRequest>) => {
  try {
    const model = parseGeometryModel(data.bytes, data.extension);
    const { data: parsed, transfer } = modelData(model);
    self.postMessage({ model: parsed } satisfies ModelAnswer, { transfer });
  } catch (reason) {
    const message = (reason as { message?: unknown } | null)?.message;
    self.postMessage({ error: typeof message === "string" ? message : String(reason) });
  }
};
