// Highlighted text with line numbers; the HTML is made once per text and language.
import { useMemo } from "react";
import { lineCount } from "./code-rules";
import { highlightHtml } from "./highlight";

export interface CodeTextProps {
  text: string;
  language: string;
  added: boolean;
}

export function CodeText({ text, language, added }: CodeTextProps) {
  const html = useMemo(() => highlightHtml(text, language), [text, language]);
  const numbers = useMemo(() => {
    const count = lineCount(text);
    let column = "";
    for (let n = 1; n <= count; n++) column += n === count ? `${n}` : `${n}\n`;
    return column;
  }, [text]);
  return (
    <div className={added ? "code added" : "code"}>
      <pre className="code-gutter">{numbers}</pre>
      {/* highlight.js escapes the text it is given; without a language it is escaped by hand */}
      <pre className="code-body">
        <code className="hljs" dangerouslySetInnerHTML={{ __html: html }} />
      </pre>
    </div>
  );
}
