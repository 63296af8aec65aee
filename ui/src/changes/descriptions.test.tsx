// Whole changelist descriptions: lists show their first line, the places that act on them the whole.
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { HistoryDetail } from "../history/HistoryDetail";
import { HistoryList } from "../history/HistoryList";
import { firstLine } from "../shared/description-text";
import { click, render, settle, type } from "../test/render";
import { callsOf, mountMainWindow, type MountedMainWindow } from "../test/main-window";

const WHOLE = "Tune anti-aliasing for the forge scene\n\nAlso the lights of the apron.\n";

describe("first line of a description", () => {
  test.each([
    [WHOLE, "Tune anti-aliasing for the forge scene"],
    ["\n  \r\n  Fix é  \r\nmore", "Fix é"],
    ["   ", ""],
  ])("%j", (description, expected) => expect(firstLine(description)).toBe(expected));
});

describe("history", () => {
  test("a row shows the first line; the detail the whole text", () => {
    const record = { change: "12", desc: WHOLE, user: "ada", time: "1700000000" };
    const list = render(
      <HistoryList busy={false} sel="" history={[record]} onSelect={vi.fn()} onContext={vi.fn()} />,
    );
    expect(list.container.querySelector(".hdesc")!.textContent).toBe(
      "Tune anti-aliasing for the forge scene",
    );
    list.unmount();
    const detail = render(
      <HistoryDetail detail={record} busy={false} selected="" onOpen={vi.fn()} split={false} />,
    );
    expect(detail.container.querySelector(".histh-desc")!.textContent).toBe(WHOLE.trim());
    detail.unmount();
  });
});

describe("pending card", () => {
  let mounted: MountedMainWindow;
  beforeEach(async () => {
    vi.useFakeTimers();
    mounted = await mountMainWindow({
      opened: [{ depotFile: "//depot/a.txt", action: "edit", change: "9" }],
      // The listing may carry only the first characters; the card edits the whole description.
      changes: [{ change: "9", desc: "Tune anti-aliasing for the forg" }],
    });
  });
  afterEach(() => {
    mounted.view.unmount();
    vi.useRealTimers();
  });

  const openEditBox = async () => {
    const { view } = mounted;
    click(view.get("card-more"));
    const item = [...view.container.querySelectorAll<HTMLElement>(".ctxitem")].find((b) =>
      b.textContent?.startsWith("Edit description"),
    )!;
    click(item);
    await settle();
  };

  test("Edit description starts from the whole description and saves only what the user wrote", async () => {
    const { view, shell } = mounted;
    shell.answer("p4_describe", () => Promise.resolve({ change: "9", desc: WHOLE }));
    await settle();
    expect(view.container.querySelector(".pdesc")!.textContent).toBe(
      "Tune anti-aliasing for the forg",
    );
    await openEditBox();
    expect(callsOf(shell, "p4_describe")).toEqual([{ change: "9" }]);
    const box = view.get("prompt-input") as HTMLTextAreaElement;
    expect(box.value).toBe(WHOLE.trim());
    // Saved unchanged: nothing goes to the server.
    click(view.get("prompt-save"));
    await settle();
    expect(callsOf(shell, "p4_set_desc")).toEqual([]);

    await openEditBox();
    type(view.get("prompt-input") as HTMLTextAreaElement, WHOLE + "Reviewed.");
    click(view.get("prompt-save"));
    await settle();
    expect(callsOf(shell, "p4_set_desc")).toEqual([
      { change: "9", description: WHOLE + "Reviewed." },
    ]);
  });

  test("a description that cannot be read opens no box and says why", async () => {
    const { view, shell } = mounted;
    shell.answer("p4_describe", () => Promise.reject("Change 9 unknown."));
    await settle();
    await openEditBox();
    expect(view.find("prompt-dialog")).toBeNull();
    expect(view.get("toast").textContent).toContain("Change 9 unknown.");
  });
});
