import { afterEach, describe, expect, test, vi } from "vitest";
import { AppModal, type AppModalKind, type AppModalProps } from "./AppModal";
import { setLanguage } from "../shared/language";
import { click, press, render, type Mounted } from "../test/render";

let view: Mounted;
afterEach(() => view.unmount());

function mount(modal: AppModalKind, extra: Partial<AppModalProps> = {}) {
  const props: AppModalProps = {
    modal,
    info: {
      userName: "ann",
      clientName: "ann-ws",
      serverVersion: "P4D/LINUX/2023.2/1 (2023/07/19)",
    },
    session: { server: "ssl:h:1666", user: "ann", client: "ann-ws" },
    light: false,
    toggleTheme: vi.fn(),
    lang: "en",
    setLang: vi.fn(),
    zoom: 1,
    setZoom: vi.fn(),
    editors: [],
    editorId: "default",
    onPickEditor: vi.fn(),
    onClose: vi.fn(),
    onPickWorkspace: vi.fn(),
    onBrowse: vi.fn(),
    onChoose: vi.fn(),
    onDisconnect: vi.fn(),
    ...extra,
  };
  view = render(<AppModal {...props} />);
  return props;
}

const buttons = (selector: string) =>
  [...view.container.querySelectorAll<HTMLElement>(selector)].map((b) => b.textContent);

describe("workspaces", () => {
  test("an empty list says so and names the active workspace", () => {
    mount({ kind: "workspaces", items: [], current: "ann-ws" });
    expect(view.get("app-modal").textContent).toContain("No workspaces available");
    expect(view.container.querySelector(".picker-foot")!.textContent).toBe("Active: ann-ws");
  });
  test("the current one is marked and can be picked again", () => {
    const props = mount({
      kind: "workspaces",
      items: [{ client: "a", Root: "/a" }, { client: "ann-ws" }],
      current: "ann-ws",
    });
    const items = view.container.querySelectorAll<HTMLElement>('[data-testid="workspace-item"]');
    expect(items[1].className).toContain("on");
    click(items[1]);
    expect(props.onPickWorkspace).toHaveBeenCalledWith("ann-ws");
  });
});

describe("working folder", () => {
  test("the up item follows the language", () => {
    setLanguage("de");
    try {
      mount({ kind: "scope", path: "//depot", dirs: [] });
      expect(view.get("folder-up").textContent).toBe(".. nach oben");
    } finally {
      setLanguage("en");
    }
  });

  test.each([
    ["", ["//"], "//", null, "Work in the whole workspace (//…)"],
    ["//depot", ["//", "depot"], "///depot", "", "Work in: //depot"],
    ["//depot/Game", ["//", "depot", "Game"], "///depot/Game", "//depot", "Work in: //depot/Game"],
  ])("%j", (path, crumbs, crumbText, up, choose) => {
    const props = mount({ kind: "scope", path, dirs: [] });
    expect(buttons(".seg")).toEqual(crumbs);
    // Every segment follows a separator, the first one too.
    expect(view.container.querySelector(".crumb")!.textContent).toBe(crumbText);
    expect(view.get("app-modal").textContent).toContain("No subfolders");
    const upItem = view.find("folder-up");
    if (up === null) {
      expect(upItem).toBeNull();
    } else {
      click(upItem!);
      expect(props.onBrowse).toHaveBeenLastCalledWith(up);
    }
    expect(view.get("folder-choose").textContent).toBe(choose);
    click(view.get("folder-choose"));
    expect(props.onChoose).toHaveBeenCalledWith(path);
  });
});

describe("settings", () => {
  test.each([
    [0.5, true, false],
    [1, false, false],
    [2, false, true],
  ])("at scale %d, − disabled %s, + disabled %s; the value resets", (zoom, minus, plus) => {
    const props = mount({ kind: "settings" }, { zoom });
    expect((view.get("zoom-out") as HTMLButtonElement).disabled).toBe(minus);
    expect((view.get("zoom-in") as HTMLButtonElement).disabled).toBe(plus);
    click(view.get("zoom-reset"));
    expect(props.setZoom).toHaveBeenCalledWith(1);
  });
  test("rows show the server without its prefix, the short server version and the default editor", () => {
    mount({ kind: "settings" });
    const text = view.get("settings").textContent;
    expect(text).toContain("h:1666");
    expect(text).not.toContain("ssl:");
    expect(text).toContain("2023.2");
    const options = [...view.container.querySelectorAll("option")].map((o) => [
      o.value,
      o.textContent,
    ]);
    expect(options).toEqual([["default", "System default"]]);
  });
});

describe("the card", () => {
  test("about shows the configured version", () => {
    mount({ kind: "about" });
    expect(view.get("about-version").textContent).toContain("v0.2.3");
  });
  test("Escape and the backdrop close it; a click inside does not", () => {
    const props = mount({ kind: "about" });
    click(view.get("app-modal"));
    expect(props.onClose).not.toHaveBeenCalled();
    click(view.get("app-modal-back"));
    press(document, { key: "Escape" });
    expect(props.onClose).toHaveBeenCalledTimes(2);
  });
});
