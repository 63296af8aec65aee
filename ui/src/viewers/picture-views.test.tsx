import { act, useLayoutEffect } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { FileRecord } from "../shared/file-record";
import { click, render, settle, type Mounted } from "../test/render";
import { deferred, installShellMock, type ShellMock } from "../test/shell-mock";
import { AssetThumbnail } from "./AssetThumbnail";
import { AssetView } from "./AssetView";
import { ImageView } from "./ImageView";
import { pictureMime, thumbnailMime } from "./picture-mime";

vi.mock("./ModelViewer", () => ({
  ModelViewer: (props: { name: string; forceExt?: string; bytes?: ArrayBuffer }) => (
    <div data-testid="model-view" data-ext={props.forceExt} data-size={props.bytes?.byteLength} />
  ),
}));

let shell: ShellMock;
let view: Mounted | undefined;
const made: Blob[] = [];
const revoked: string[] = [];
beforeEach(() => {
  shell = installShellMock();
  made.length = 0;
  revoked.length = 0;
  URL.createObjectURL = (blob: Blob) => `blob:test/${made.push(blob)}`;
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
});
afterEach(() => {
  view?.unmount();
  view = undefined;
});

const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);
const jpeg = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 16]);
const cells = () =>
  [...view!.container.querySelectorAll(".assetmeta .v")].map((cell) => cell.textContent);

test.each([
  ["photo.JPG", "image/jpeg"],
  ["logo.svg", "image/svg+xml"],
  ["a.webp", "image/webp"],
  ["noext", "image/png"],
  ["dot.", "image/png"],
])("%s has the type %s", (name, mime) => {
  expect(pictureMime(name)).toBe(mime);
});

test.each([
  ["a PNG", png, "image/png"],
  ["a JPEG", jpeg, "image/jpeg"],
  ["a PNG signature cut short", png.slice(0, 7), null],
  ["no image", new Uint8Array([0xc1, 0x83, 0x2a, 0x9e]), null],
])("a thumbnail of %s has the type %s", (_, bytes, mime) => {
  expect(thumbnailMime(bytes.buffer)).toBe(mime);
});

describe("ImageView", () => {
  test("after a failed image, the next one shows Loading, then the picture; the old URL is revoked", async () => {
    shell.answer("read_depot", () => Promise.reject("Could not read file: gone"));
    view = render(<ImageView depot="//depot/a.png" name="a.png" />);
    await settle();
    expect(view.container.querySelector(".err")!.textContent).toBe("Could not read file: gone");
    const next = deferred<Uint8Array>();
    shell.answer("print_depot", () => next.promise);
    act(() =>
      view!.root.render(<ImageView depot="//depot/b.png" name="b.png" spec="//depot/b.png#2" />),
    );
    expect(view.container.textContent).toContain("Loading…");
    expect(view.container.querySelector(".err")).toBeNull();
    next.resolve(png);
    await settle();
    const image = view.container.querySelector("img")!;
    expect(image.getAttribute("src")).toBe("blob:test/1");
    expect(made[0].type).toBe("image/png");
    expect(cells()).toEqual(["b.png", "—", "PNG", "#2"]);
    act(() => view!.root.render(<ImageView depot="//depot/c.svg" name="c.svg" />));
    expect(revoked).toEqual(["blob:test/1"]);
    await settle();
  });
});

test("a new file's first drawing shows no picture, never the last file's", async () => {
  shell.answer("read_depot", () => Promise.resolve(png));
  // Reads the view right after each commit, before the view's own effects run.
  const drawn: (string | null)[] = [];
  const Watch = ({ depot }: { depot: string }) => {
    useLayoutEffect(() => {
      drawn.push(document.querySelector("img")?.getAttribute("src") ?? null);
    }, [depot]);
    return <ImageView depot={depot} name={depot.slice(8)} />;
  };
  view = render(<Watch depot="//depot/a.png" />);
  await settle();
  expect(view.container.querySelector("img")!.getAttribute("src")).toBe("blob:test/1");
  act(() => view!.root.render(<Watch depot="//depot/b.png" />));
  expect(drawn.at(-1)).toBeNull();
  await settle();
  expect(view.container.querySelector("img")!.getAttribute("src")).toBe("blob:test/2");
});

describe("AssetView", () => {
  const asset: FileRecord = { depotFile: "//depot/Content/Chair.uasset", action: "edit", rev: "4" };

  test("a package without a thumbnail says so and offers the 3D model; defaults fill the strip", async () => {
    shell.answer("uasset_thumbnail", () => Promise.reject("no thumbnail"));
    view = render(<AssetView file={asset} uproject="" onFlash={vi.fn()} />);
    expect(cells()).toEqual(["binary", "…", "#4", "default"]);
    await settle();
    expect(view.container.textContent).toContain("No embedded thumbnail.");
    expect(cells()[1]).toBe("none");
    const load = view.get("load-3d") as HTMLButtonElement;
    expect(load.disabled).toBe(true);
    expect(load.title).toBe("Pick the Unreal project working folder first.");
    expect(shell.calls[0]).toEqual({
      command: "uasset_thumbnail",
      args: { spec: "//depot/Content/Chair.uasset", historical: false },
    });
  });

  test("a stored revision shows its own thumbnail but exports the workspace copy", async () => {
    shell.answer("uasset_thumbnail", () => Promise.resolve(png));
    const stored = {
      ...asset,
      _spec: "//depot/Content/Chair.uasset#2",
      change: "12",
      type: "binary+F",
    };
    view = render(<AssetView file={stored} uproject="/ws/Game.uproject" onFlash={vi.fn()} />);
    await settle();
    expect(shell.calls[0].args).toEqual({
      spec: "//depot/Content/Chair.uasset#2",
      historical: true,
    });
    expect(view.get("asset-thumbnail").getAttribute("src")).toBe("blob:test/1");
    expect(cells()).toEqual(["binary+F", "thumbnail", "#4", "12"]);
    expect(view.get("load-3d").title).toBe("Exports the version currently synced on disk.");
    shell.answer("uasset_export_3d", () => Promise.resolve(new Uint8Array(7)));
    click(view.get("load-3d"));
    await settle();
    expect(shell.calls.at(-1)).toEqual({
      command: "uasset_export_3d",
      args: { depot: "//depot/Content/Chair.uasset", uproject: "/ws/Game.uproject" },
    });
    expect(view.get("model-view").dataset).toMatchObject({ ext: "fbx", size: "7" });
  });

  test("an export that ends after another file was selected changes nothing", async () => {
    const exported = deferred<Uint8Array>();
    shell.answer("uasset_export_3d", () => exported.promise);
    const onFlash = vi.fn();
    view = render(<AssetView file={asset} uproject="/ws/Game.uproject" onFlash={onFlash} />);
    await settle();
    click(view.get("load-3d"));
    expect(view.container.textContent).toContain("Exporting from Unreal…");
    const other = { depotFile: "//depot/Content/Table.umap" };
    act(() =>
      view!.root.render(<AssetView file={other} uproject="/ws/Game.uproject" onFlash={onFlash} />),
    );
    await act(async () => exported.resolve(new Uint8Array(3)));
    expect(view.find("model-view")).toBeNull();
    expect(view.container.textContent).toContain("Table.umap");
    expect((view.get("load-3d") as HTMLButtonElement).disabled).toBe(false);
  });

  test("JPEG and PNG thumbnails alike; one that does not decode shows as none, never broken", async () => {
    shell.answer("uasset_thumbnail", () => Promise.resolve(jpeg));
    view = render(<AssetView file={asset} uproject="" onFlash={vi.fn()} />);
    await settle();
    expect(made[0].type).toBe("image/jpeg");
    act(() => void view!.get("asset-thumbnail").dispatchEvent(new Event("error")));
    expect(view.find("asset-thumbnail")).toBeNull();
    expect(view.container.textContent).toContain("No embedded thumbnail.");
    expect(cells()[1]).toBe("none");

    shell.answer("uasset_thumbnail", () => Promise.resolve(png));
    act(() =>
      view!.root.render(
        <AssetView
          file={{ ...asset, _spec: "//depot/Content/Chair.uasset#3" }}
          uproject=""
          onFlash={vi.fn()}
        />,
      ),
    );
    await settle();
    expect(view.get("asset-thumbnail").getAttribute("src")).toBe("blob:test/2");
    expect(made[1].type).toBe("image/png");
  });

  test("bytes that are no image are no thumbnail", async () => {
    shell.answer("uasset_thumbnail", () => Promise.resolve(new Uint8Array([1, 2, 3, 4])));
    view = render(<AssetView file={asset} uproject="" onFlash={vi.fn()} />);
    await settle();
    expect(made).toEqual([]);
    expect(cells()[1]).toBe("none");
  });

  test("a failed export is an error toast and the view stays", async () => {
    shell.answer("uasset_export_3d", () => Promise.reject("No Unreal Engine found"));
    const onFlash = vi.fn();
    view = render(<AssetView file={asset} uproject="/ws/Game.uproject" onFlash={onFlash} />);
    click(view.get("load-3d"));
    await settle();
    expect(onFlash).toHaveBeenCalledWith("No Unreal Engine found", true);
    expect(view.find("asset-view")).not.toBeNull();
  });
});

describe("AssetThumbnail", () => {
  test("a model row shows its glyph and loads nothing", () => {
    view = render(<AssetThumbnail file={{ depotFile: "//depot/wheel.fbx" }} />);
    expect(view.container.textContent).toBe("◆");
    expect(shell.calls).toEqual([]);
  });

  test("a failed package thumbnail is remembered: the row keeps its glyph and never asks again", async () => {
    shell.answer("uasset_thumbnail", () => Promise.reject("no png"));
    const file = { depotFile: "//depot/Maps/Failed.umap" };
    view = render(<AssetThumbnail file={file} />);
    await settle();
    expect(view.container.textContent).toBe("▦");
    view.unmount();
    view = render(<AssetThumbnail file={file} />);
    await settle();
    expect(shell.calls.length).toBe(1);
  });

  test("a JPEG package thumbnail shows; one that does not decode becomes the glyph for good", async () => {
    shell.answer("uasset_thumbnail", () => Promise.resolve(jpeg));
    const file = { depotFile: "//depot/Props/Crate.uasset" };
    view = render(<AssetThumbnail file={file} />);
    await settle();
    expect(made[0].type).toBe("image/jpeg");
    act(() => void view!.container.querySelector("img")!.dispatchEvent(new Event("error")));
    expect(view.container.textContent).toBe("▦");
    view.unmount();
    view = render(<AssetThumbnail file={file} />);
    await settle();
    expect(view.container.querySelector("img")).toBeNull();
    expect(shell.calls.length).toBe(1);
  });

  test("an image row loads once for the whole page and shows the cached picture at once", async () => {
    shell.answer("read_depot", () => Promise.resolve(png));
    const file = { depotFile: "//depot/ui/icon.webp" };
    view = render(<AssetThumbnail file={file} />);
    await settle();
    view.unmount();
    view = render(<AssetThumbnail file={file} />);
    expect(view.container.querySelector("img")!.getAttribute("src")).toBe("blob:test/1");
    expect(made[0].type).toBe("image/webp");
    expect(shell.calls.length).toBe(1);
  });

  test("rows load four at a time, newest first, and a row gone before its turn asks nothing", async () => {
    const answers: ReturnType<typeof deferred<Uint8Array>>[] = [];
    shell.answer("uasset_thumbnail", () => {
      const answer = deferred<Uint8Array>();
      answers.push(answer);
      return answer.promise;
    });
    const rows = Array.from({ length: 10 }, (_, i) =>
      render(<AssetThumbnail file={{ depotFile: `//depot/Queue/A${i}.uasset` }} />),
    );
    const asked = () => shell.calls.map((call) => String(call.args.spec).slice(14, -7));
    expect(asked()).toEqual(["A0", "A1", "A2", "A3"]);
    // Scrolled past: rows 4-7 leave before their turn.
    for (const row of rows.slice(4, 8)) row.unmount();
    for (const answer of answers) answer.resolve(png);
    await settle();
    expect(asked()).toEqual(["A0", "A1", "A2", "A3", "A9", "A8"]);
    for (const answer of answers.slice(4)) answer.resolve(png);
    await settle();
    for (const row of [...rows.slice(0, 4), ...rows.slice(8)]) row.unmount();
  });
});
