// Reads everyone's opened files from their JSON text and answers with the map of the files others
// hold; the records die with the worker.
import type { P4Record } from "../shared/file-record";
import { heldByOthers } from "./opened-rules";

export interface OthersRequest {
  text: string;
  user: string;
  client: string;
}

self.onmessage = ({ data }: MessageEvent<OthersRequest>) => {
  self.postMessage(heldByOthers(JSON.parse(data.text) as P4Record[], data.user, data.client));
};
