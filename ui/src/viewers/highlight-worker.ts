// Highlights a file's text off the page's thread and answers it as HTML lines.
import { highlightHtml, htmlLines } from "./highlight";

export interface HighlightRequest {
  id: number;
  text: string;
  language: string;
}

export interface HighlightAnswer {
  id: number;
  lines: string[];
}

self.onmessage = ({ data }: MessageEvent<HighlightRequest>) => {
  const answer: HighlightAnswer = {
    id: data.id,
    lines: htmlLines(highlightHtml(data.text, data.language)),
  };
  self.postMessage(answer);
};
