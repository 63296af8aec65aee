// A unified diff as rows marked added, removed, hunk header or plain.
import { diffLineKind } from "./code-rules";

const ROW_CLASS = { add: "dl add", del: "dl del", hunk: "dl hunk", plain: "dl" };

export function DiffRows({ text }: { text: string }) {
  return (
    <div className="diff">
      {text.split("\n").map((line, index) => (
        <div key={index} className={ROW_CLASS[diffLineKind(line)]}>
          <span className="g" />
          <span className="c">{line || " "}</span>
        </div>
      ))}
    </div>
  );
}
