import { afterEach, expect, test, vi } from "vitest";
import { click, render, settle, type, type Mounted } from "../test/render";
import { installShellMock } from "../test/shell-mock";
import { AiSettingsRow } from "./AiSettingsRow";

let view: Mounted;
afterEach(() => view?.unmount());

test("saves a key through the native side, never shows it again, and clears it", async () => {
  const shell = installShellMock();
  let stored = "";
  shell.answer("read_ai_key", () => Promise.resolve(stored));
  shell.answer("save_ai_key", (args) => {
    stored = String(args.key);
    return Promise.resolve(null);
  });
  const flash = vi.fn();
  view = render(<AiSettingsRow onFlash={flash} />);
  await settle();
  const field = view.get("settings-ai-key") as HTMLInputElement;
  expect(field.type).toBe("password");
  expect(view.container.textContent).toContain("No key set.");
  expect((view.get("settings-ai-clear") as HTMLButtonElement).disabled).toBe(true);

  type(field, "  sk-or-123  ");
  click(view.get("settings-ai-save"));
  await settle();
  expect(shell.calls.find((call) => call.command === "save_ai_key")?.args).toEqual({
    key: "sk-or-123",
  });
  expect(field.value).toBe("");
  expect(view.container.textContent).toContain("A key is set.");
  expect(view.container.innerHTML).not.toContain("sk-or-123");
  expect(flash).toHaveBeenLastCalledWith("AI key saved.");

  click(view.get("settings-ai-clear"));
  await settle();
  expect(stored).toBe("");
  expect(view.container.textContent).toContain("No key set.");
  expect(flash).toHaveBeenLastCalledWith("AI key cleared.");
});

test("a failed save shows the native error", async () => {
  const shell = installShellMock();
  shell.answer("save_ai_key", () => Promise.reject("No config dir"));
  const flash = vi.fn();
  view = render(<AiSettingsRow onFlash={flash} />);
  type(view.get("settings-ai-key") as HTMLInputElement, "k");
  click(view.get("settings-ai-save"));
  await settle();
  expect(flash).toHaveBeenLastCalledWith("No config dir", true);
});
