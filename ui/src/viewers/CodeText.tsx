// A file's text with line numbers. Only the lines in view (and a margin) are in the document;
// the text shows plain at once and highlighted once the worker has made it.
import { useEffect, useMemo, useRef, useState } from "react";
import { escapeHtml, textLines } from "./code-rules";
import { highlightInWorker } from "./highlighter";

export interface CodeTextProps {
  text: string;
  language: string;
  added: boolean;
}

/** Pixels per line, as the style sheet sets them. */
const LINE_HEIGHT = 19;
/** The text's own margin above and below, as the style sheet sets it. */
const PADDING = 10;
/** Lines kept in the document above and below the view, so a scroll shows no blank. */
const MARGIN = 60;
/** Lines shown before the view's height is known. */
const FIRST_VIEW = 80;

export function CodeText({ text, language, added }: CodeTextProps) {
  const lines = useMemo(() => textLines(text), [text]);
  const [highlighted, setHighlighted] = useState<{ text: string; lines: string[] } | null>(null);
  const [view, setView] = useState({ top: 0, height: 0 });
  const scroller = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!language) return;
    let current = true;
    highlightInWorker(text, language)?.then(
      (html) => current && setHighlighted({ text, lines: html }),
    );
    return () => {
      current = false;
    };
  }, [text, language]);

  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const measure = () => setView({ top: element.scrollTop, height: element.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const shownHeight = view.height || FIRST_VIEW * LINE_HEIGHT;
  const first = Math.max(0, Math.floor(view.top / LINE_HEIGHT) - MARGIN);
  const last = Math.min(lines.length, Math.ceil((view.top + shownHeight) / LINE_HEIGHT) + MARGIN);
  const html =
    highlighted?.text === text
      ? highlighted.lines.slice(first, last).join("\n")
      : escapeHtml(lines.slice(first, last).join("\n"));
  let numbers = "";
  for (let n = first + 1; n <= last; n++) numbers += n === last ? `${n}` : `${n}\n`;
  // The lines out of the document keep their room, so the scroll bar spans the whole file.
  const room = {
    paddingTop: PADDING + first * LINE_HEIGHT,
    paddingBottom: PADDING + (lines.length - last) * LINE_HEIGHT,
  };
  return (
    <div
      className={added ? "code added" : "code"}
      ref={scroller}
      onScroll={(event) =>
        setView({ top: event.currentTarget.scrollTop, height: event.currentTarget.clientHeight })
      }
    >
      <pre className="code-gutter" style={room}>
        {numbers}
      </pre>
      {/* highlight.js escapes the text it is given; plain text is escaped by hand */}
      <pre className="code-body" style={room}>
        <code className="hljs" dangerouslySetInnerHTML={{ __html: html }} />
      </pre>
    </div>
  );
}
