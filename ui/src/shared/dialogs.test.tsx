import { act } from "react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { ConfirmDialog } from "./ConfirmDialog";
import { ContextMenu } from "./ContextMenu";
import { contextMenuPosition } from "./context-menu-position";
import { Icon } from "./icons";
import { PromptDialog } from "./PromptDialog";
import { click, press, render, type, type Mounted } from "../test/render";

let view: Mounted;
afterEach(() => view?.unmount());

function confirmDialog(danger: boolean, onClose = vi.fn()) {
  view = render(
    <ConfirmDialog
      title="Revert file?"
      body={"Hero.cpp\n\nLocal edits to this file will be lost."}
      confirm="Revert"
      danger={danger}
      onClose={onClose}
    />,
  );
  return onClose;
}

function prompt() {
  const onSave = vi.fn();
  const onClose = vi.fn();
  view = render(
    <PromptDialog
      title="Edit description"
      label="Changelist #12"
      value="first line"
      onSave={onSave}
      onClose={onClose}
    />,
  );
  const area = view.container.querySelector("textarea")!;
  return { onSave, onClose, area };
}

describe("ConfirmDialog", () => {
  test("the confirming button has the focus, so Enter confirms", () => {
    const onClose = confirmDialog(true);
    expect(document.activeElement).toBe(view.get("confirm-ok"));
    click(view.get("confirm-ok"));
    expect(onClose).toHaveBeenCalledWith(true);
  });

  test.each([
    ["Escape", () => press(document, { key: "Escape" })],
    ["a click on the backdrop", () => click(view.get("confirm-dialog"))],
    ["Cancel", () => click(view.get("confirm-cancel"))],
  ])("%s answers no", (_, act) => {
    const onClose = confirmDialog(false);
    act();
    expect(onClose).toHaveBeenCalledExactlyOnceWith(false);
  });

  test("a click inside the card does not close it", () => {
    const onClose = confirmDialog(false);
    click(view.container.querySelector(".modal-card")!);
    click(view.container.querySelector("p")!);
    expect(onClose).not.toHaveBeenCalled();
  });

  test("danger shows the red icon and button; otherwise the accent ones", () => {
    confirmDialog(true);
    expect(view.container.querySelector(".modal-icon.danger")).not.toBeNull();
    expect(view.get("confirm-ok").className).toBe("mbtn danger");
    view.unmount();
    confirmDialog(false);
    expect(view.container.querySelector(".modal-icon.danger")).toBeNull();
    expect(view.get("confirm-ok").className).toBe("mbtn primary");
  });

  test("the focus stays where the user put it when the dialog redraws", () => {
    const onClose = confirmDialog(true);
    view.get("confirm-cancel").focus();
    act(() =>
      view.root.render(
        <ConfirmDialog title="Revert file?" body="b" confirm="Revert" danger onClose={onClose} />,
      ),
    );
    expect(document.activeElement).toBe(view.get("confirm-cancel"));
  });
});

describe("PromptDialog", () => {
  test("Ctrl+Enter saves the text with its line breaks, untrimmed", () => {
    const { onSave, area } = prompt();
    expect(document.activeElement).toBe(area);
    type(area, "first line\nsecond  ");
    press(area, { key: "Enter", code: "Enter", ctrlKey: true });
    expect(onSave).toHaveBeenCalledWith("first line\nsecond  ");
  });

  test("Command+Enter saves too, a plain Enter does not, and Escape cancels", () => {
    const { onSave, onClose, area } = prompt();
    press(area, { key: "Enter", code: "Enter" });
    expect(onSave).not.toHaveBeenCalled();
    press(area, { key: "Enter", code: "NumpadEnter", metaKey: true });
    expect(onSave).toHaveBeenCalledWith("first line");
    press(document, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test("a click inside the card never closes it; the backdrop does", () => {
    const { onClose, area } = prompt();
    click(area);
    expect(onClose).not.toHaveBeenCalled();
    click(view.get("prompt-dialog"));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("focus stays inside an open dialog", () => {
  const tab = (shiftKey = false) =>
    press(document.activeElement ?? document, { key: "Tab", shiftKey });
  test.each([
    ["confirmation", () => confirmDialog(false), ["confirm-cancel", "confirm-ok"]],
    ["prompt", () => prompt(), ["prompt-input", "prompt-cancel", "prompt-save"]],
  ])(
    "%s: Tab cycles through its controls and back; focus outside comes back in",
    (_name, open, ids) => {
      const outside = document.createElement("button");
      document.body.append(outside);
      open();
      const focused = () => document.activeElement?.getAttribute("data-testid");
      view.get(ids[ids.length - 1]).focus();
      tab();
      expect(focused()).toBe(ids[0]);
      tab(true);
      expect(focused()).toBe(ids[ids.length - 1]);
      outside.focus();
      tab();
      expect(focused()).toBe(ids[0]);
      outside.remove();
    },
  );
});

describe("ContextMenu", () => {
  test.each([
    ["at the pointer", 10, 20, 1, { left: 10, top: 20 }],
    ["moved inside from the bottom-right corner", 1200, 800, 1, { left: 952, top: 490 }],
    ["at the pointer in scaled pixels at 1.5", 300, 300, 1.5, { left: 200, top: 200 }],
    ["inside the scaled window at 2", 1200, 800, 2, { left: 352, top: 90 }],
    ["at the pointer at 0.5", 100, 100, 0.5, { left: 200, top: 200 }],
  ])("%s", (_name, x, y, zoom, place) => {
    expect(contextMenuPosition(x, y, { width: 240, height: 302 }, 1200, 800, zoom)).toEqual(place);
  });

  test("a menu as big as the window sits at its top left edge", () => {
    expect(contextMenuPosition(500, 500, { width: 1184, height: 784 }, 1200, 800)).toEqual({
      left: 8,
      top: 8,
    });
  });

  function menu(items: Parameters<typeof ContextMenu>[0]["items"], onClose = vi.fn()) {
    view = render(<ContextMenu x={10} y={10} items={items} onClose={onClose} />);
    return onClose;
  }

  test("choosing an item closes the menu first, then acts", () => {
    const order: string[] = [];
    menu(
      [{ label: "Copy path", act: () => order.push("act") }],
      vi.fn(() => order.push("close")),
    );
    click(view.container.querySelector(".ctxitem")!);
    expect(order).toEqual(["close", "act"]);
  });

  test.each([
    ["a click elsewhere", () => click(document.body)],
    [
      "a scroll in an inner list",
      () => document.body.firstElementChild!.dispatchEvent(new Event("scroll")),
    ],
    ["Escape", () => press(document, { key: "Escape" })],
  ])("%s closes it", (_, act) => {
    const onClose = menu([{ label: "Copy path", act: () => undefined }]);
    act();
    expect(onClose).toHaveBeenCalled();
  });

  test("opens with focus on its first item; arrows move, Escape hands focus back", () => {
    const row = document.createElement("div");
    row.tabIndex = 0;
    document.body.append(row);
    row.focus();
    const onClose = menu([
      { label: "Lock", act: () => undefined },
      { label: "Revert", act: () => undefined },
    ]);
    const items = [...view.container.querySelectorAll<HTMLElement>(".ctxitem")];
    expect(document.activeElement).toBe(items[0]);
    press(view.get("context-menu"), { key: "ArrowDown" });
    expect(document.activeElement).toBe(items[1]);
    press(view.get("context-menu"), { key: "ArrowDown" });
    expect(document.activeElement).toBe(items[0]);
    press(view.get("context-menu"), { key: "ArrowUp" });
    expect(document.activeElement).toBe(items[1]);
    press(document.activeElement!, { key: "Escape" });
    expect(onClose).toHaveBeenCalled();
    expect(document.activeElement).toBe(row);
    row.remove();
  });

  test("a click on the menu itself does not close it", () => {
    const onClose = menu([{ label: "Copy path", act: () => undefined }]);
    click(view.get("context-menu"));
    expect(onClose).not.toHaveBeenCalled();
  });

  test("one item with an icon gives every row an icon column; none gives none", () => {
    menu([
      { label: "Lock", icon: Icon.lock, act: () => undefined },
      { label: "Revert", danger: true, act: () => undefined },
    ]);
    expect(view.container.querySelectorAll(".ctx-ic")).toHaveLength(2);
    expect(view.container.querySelectorAll(".ctxitem.danger")).toHaveLength(1);
    view.unmount();
    menu([{ label: "Copy path", act: () => undefined }]);
    expect(view.container.querySelectorAll(".ctx-ic")).toHaveLength(0);
  });
});
