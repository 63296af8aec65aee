import { act } from "react";
import { afterEach, expect, test, vi } from "vitest";
import { FileList } from "./FileList";
import { render, type Mounted } from "../test/render";

let view: Mounted;
afterEach(() => view.unmount());

test("of 50,000 rows only the visible ones and four around them are drawn, at their offset", () => {
  const files = Array.from({ length: 50000 }, (_, i) => ({ depotFile: `//depot/f${i}.txt` }));
  view = render(
    <FileList
      files={files}
      sel={null}
      selRows={new Set()}
      checked={new Set(["//depot/f1001.txt"])}
      others={new Map()}
      onRowClick={vi.fn()}
      onToggle={vi.fn()}
      onContext={vi.fn()}
    />,
  );
  const drawn = () =>
    [...view.container.querySelectorAll<HTMLElement>('[data-testid="file-row"]')].map((row) => [
      row.dataset.depot,
      row.style.top,
    ]);
  expect(drawn()).toHaveLength(14);
  expect(view.container.querySelector<HTMLElement>(".vspace")!.style.height).toBe("2600000px");
  const list = view.get("file-list");
  act(() => {
    list.scrollTop = 52 * 1000;
    list.dispatchEvent(new Event("scroll"));
  });
  const rows = drawn();
  expect(rows[0]).toEqual(["//depot/f996.txt", `${996 * 52}px`]);
  expect(rows.at(-1)![0]).toBe("//depot/f1013.txt");
  const ticked = view.container.querySelector(
    '[data-depot="//depot/f1001.txt"] [data-testid="file-tick"]',
  );
  expect(ticked!.getAttribute("aria-pressed")).toBe("true");
});
