// highlight.js with only the grammars the code view uses; it runs in the highlight worker.
import hljs from "highlight.js/lib/core";
import cpp from "highlight.js/lib/languages/cpp";
import csharp from "highlight.js/lib/languages/csharp";
import glsl from "highlight.js/lib/languages/glsl";
import ini from "highlight.js/lib/languages/ini";
import javascript from "highlight.js/lib/languages/javascript";
import json from "highlight.js/lib/languages/json";
import python from "highlight.js/lib/languages/python";
import typescript from "highlight.js/lib/languages/typescript";
import xml from "highlight.js/lib/languages/xml";
import { escapeHtml } from "./code-rules";

const GRAMMARS = { cpp, csharp, python, javascript, typescript, json, xml, ini, glsl };
for (const [name, grammar] of Object.entries(GRAMMARS)) hljs.registerLanguage(name, grammar);

/** The text as HTML: highlighted in the language when there is one, else escaped. */
export function highlightHtml(text: string, language: string): string {
  if (!language) return escapeHtml(text);
  try {
    return hljs.highlight(text, { language, ignoreIllegals: true }).value;
  } catch {
    return escapeHtml(text);
  }
}

const SPAN_TAG = /<span[^>]*>|<\/span>/g;

/**
 * Highlighted HTML cut into lines that each stand alone: a span that runs over a line break (a
 * comment of several lines) is closed at the end of the line and opened again on the next.
 */
export function htmlLines(html: string): string[] {
  const open: string[] = [];
  return html.split("\n").map((line) => {
    const start = open.join("");
    for (const [tag] of line.matchAll(SPAN_TAG)) {
      if (tag === "</span>") open.pop();
      else open.push(tag);
    }
    return start + line + "</span>".repeat(open.length);
  });
}
