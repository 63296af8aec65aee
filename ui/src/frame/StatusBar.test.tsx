import { afterEach, expect, test, vi } from "vitest";
import type { LogEntry } from "../shared/event-lists";
import { Icon } from "../shared/icons";
import { render, type Mounted } from "../test/render";
import { StatusBar } from "./StatusBar";

let view: Mounted | undefined;
afterEach(() => view?.unmount());

const entry = (ok: boolean, err: string | null = null): LogEntry => ({
  id: 1,
  cmd: "p4 sync //...",
  count: ok ? 3 : 0,
  ok,
  err,
});
const probe = render(Icon.check);
const checkMark = probe.container.innerHTML;
probe.unmount();

test.each([
  ["a failed run", [entry(false, "Perforce client error: Connect to server failed")], false],
  ["a run that went well", [entry(true)], true],
  ["no run yet", [], true],
])("the status dot beside %s shows a check mark: %s", (_name, log, checked) => {
  view = render(<StatusBar working={false} log={log} hasProject={false} toggleDock={vi.fn()} />);
  expect(view.get("status-dot").innerHTML === checkMark).toBe(checked);
});
