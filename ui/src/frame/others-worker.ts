// Reads everyone's opened files from their JSON text and answers with the map of the files others
// hold; the records die with the worker.
import { heldByOthersInText } from "./opened-rules";

export interface OthersRequest {
  text: string;
  user: string;
  client: string;
}

self.onmessage = ({ data }: MessageEvent<OthersRequest>) => {
  self.postMessage(heldByOthersInText(data.text, data.user, data.client));
};
