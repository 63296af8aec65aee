// Parses a model off the page's thread and answers it as data whose arrays move back without a
// copy, or null when it cannot make it here (the page then parses it itself).
import { modelData, type ModelData } from "./model-transfer";
import { workerModel } from "./worker-models";

export interface ModelRequest {
  bytes: ArrayBuffer;
  extension: string;
}

export type ModelAnswer = ModelData | null;

self.onmessage = ({ data }: MessageEvent<ModelRequest>) => {
  try {
    const { data: made, transfer } = modelData(workerModel(data.bytes, data.extension));
    self.postMessage(made satisfies ModelAnswer, { transfer });
  } catch {
    self.postMessage(null satisfies ModelAnswer);
  }
};
