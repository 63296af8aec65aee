// Unreal packages in the real window against the stand-in server: a package's embedded thumbnail in
// the asset view and at the start of its row, a map likewise, a JPEG thumbnail alike, one the web
// view cannot decode shown as none rather than broken, a package without one offering the 3D model, and the export through the engine's command-line editor (a stand-in found where the
// real one would be) shown in the 3D viewer. Writes the asset view and the exported model in the
// 3D viewer to KEEP_SCREENSHOTS when set.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { open, png } from "./support/file-view-screens.mjs";
import { byTestId, pageCondition, screenshot } from "./support/page-screens.mjs";
import { signedIn, workspace } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

const standins = fileURLToPath(new URL("../../tools/project-standins", import.meta.url));
const jpeg = readFileSync(
  fileURLToPath(new URL("../tools/fixtures/thumbnails/thumb.jpg", import.meta.url)),
);
// The same JPEG with a frame of 0 × 0 pixels: well formed, but no decoder makes a picture of it.
const undecodableJpeg = Buffer.from(jpeg);
const frame = undecodableJpeg.indexOf(Buffer.from([0xff, 0xc0]));
undecodableJpeg.fill(0, frame + 5, frame + 9); // height and width, after length and precision

// A package with a picture inside, as the editor saves thumbnails: bytes around an embedded image.
const packageWith = (picture) =>
  Buffer.concat([
    Buffer.from([0xc1, 0x83, 0x2a, 0x9e]),
    Buffer.alloc(200, 7),
    picture,
    Buffer.alloc(64, 3),
  ]);

// A material ball lit from the upper left, as the editor draws a material's thumbnail.
function materialBall(x, y) {
  const [dx, dy] = [(x - 128) / 100, (y - 128) / 100];
  const depth = 1 - dx * dx - dy * dy;
  if (depth < 0) return [24 + (y >> 4), 24 + (y >> 4), 34 + (y >> 4)];
  const light = Math.max(0, -0.5 * dx - 0.6 * dy + 0.62 * Math.sqrt(depth));
  const shine = Math.pow(light, 24) * 255;
  return [124, 110, 246].map((channel) =>
    Math.min(255, Math.round(channel * (0.25 + light) + shine)),
  );
}

// The natural size of the picture shown by `selector`, once it has been decoded.
const pictureSize = (session, selector) =>
  pageCondition(
    session,
    `the picture ${selector}`,
    `const image = document.querySelector(arguments[0]);
     return image?.complete && image.naturalWidth > 0 && image.naturalWidth + "×" + image.naturalHeight;`,
    selector,
  );

// The natural sizes of a package's thumbnail in the asset view and at the start of its row.
async function thumbnailSizes(session, depot) {
  await open(session, depot);
  return [
    await pictureSize(session, byTestId("asset-thumbnail")),
    await pictureSize(session, `${byTestId("file-row")}[data-depot="${depot}"] img.fthumb`),
  ];
}

await withStandinServer(async (server, home) => {
  // An engine the project names, registered as Unreal registers its Linux installs.
  const engine = join(home.env.HOME, "engines", "UE_5.3");
  mkdirSync(join(engine, "Engine/Binaries/Linux"), { recursive: true });
  symlinkSync(
    join(standins, "UnrealEditor-Cmd"),
    join(engine, "Engine/Binaries/Linux/UnrealEditor-Cmd"),
  );
  const registry = join(home.env.XDG_CONFIG_HOME, "Epic/UnrealEngine");
  mkdirSync(registry, { recursive: true });
  writeFileSync(join(registry, "Install.ini"), `[Installations]\n5.3=${engine}\n`);

  const ws = workspace(server, home, "ada", "ada-main");
  const files = [
    ws.put("Game/Game.uproject", '{ "FileVersion": 3, "EngineAssociation": "5.3" }\n'),
    ws.put("Game/Content/Chair.uasset", packageWith(png(256, 256, materialBall))),
    ws.put("Game/Content/Plain.uasset", Buffer.alloc(300, 5)),
    ws.put("Game/Content/Maps/Arena.umap", packageWith(png(40, 40))),
    ws.put("Game/Content/Crate.uasset", packageWith(jpeg)),
    ws.put("Game/Content/Smudge.uasset", packageWith(undecodableJpeg)),
  ];
  ws.p4("add", ...files);
  ws.p4("submit", "-d", "Game");
  ws.p4("edit", ...files.slice(1));

  const session = await signedIn(server, ws);
  try {
    // The project's folder as the working folder, as a user picks it; kept for the next start.
    await session.execute("localStorage.setItem('cvn-scope-ada-main', '//depot/Game');");
    await session.reload();
    await pageCondition(
      session,
      "the main window on the project folder",
      "return !!document.querySelector(arguments[0]);",
      byTestId("file-row"),
    );

    assert.deepEqual(await thumbnailSizes(session, "//depot/Game/Content/Chair.uasset"), [
      "256×256",
      "256×256",
    ]);
    await screenshot(session, "asset-view.png", { x: 5, y: 790 });

    await open(session, "//depot/Game/Content/Maps/Arena.umap");
    assert.equal(await pictureSize(session, byTestId("asset-thumbnail")), "40×40");

    assert.deepEqual(await thumbnailSizes(session, "//depot/Game/Content/Crate.uasset"), [
      "48×32",
      "48×32",
    ]);

    // A thumbnail that does not decode is none: the note in the view, the glyph in the row.
    await open(session, "//depot/Game/Content/Smudge.uasset");
    await pageCondition(
      session,
      "an undecodable thumbnail shown as none",
      `const row = document.querySelector(arguments[1]);
       return document.querySelector('[data-testid="asset-view"] .uasset-note')?.textContent.startsWith("No embedded") &&
         !document.querySelector(arguments[0]) && !row?.querySelector("img") && !!row?.querySelector(".fthumb");`,
      byTestId("asset-thumbnail"),
      `${byTestId("file-row")}[data-depot="//depot/Game/Content/Smudge.uasset"]`,
    );

    // Without a thumbnail the view offers the 3D model, which the engine exports.
    await open(session, "//depot/Game/Content/Plain.uasset");
    await pageCondition(
      session,
      "the note of a package without thumbnail",
      `return document.querySelector('[data-testid="asset-view"] .uasset-note')?.textContent.startsWith("No embedded");`,
    );
    await pageCondition(
      session,
      "the export button enabled by the project file",
      "return document.querySelector(arguments[0])?.disabled === false;",
      byTestId("load-3d"),
    );
    await session.click(byTestId("load-3d"));
    const stats = await pageCondition(
      session,
      "the exported model",
      `const strip = document.querySelector('[data-testid="model-stats"]');
       if (strip?.dataset.state === "error") return document.querySelector('[data-testid="model-error"]').textContent;
       return strip?.dataset.state === "ok" && [...strip.querySelectorAll(".v")].map((cell) => cell.textContent);`,
    );
    assert.ok(Number(stats[0]) > 0, `the exported model's counts: ${stats}`);
    assert.equal(
      await session.execute(
        "return document.querySelector('[data-testid=\"model-view\"] .lbl2').textContent;",
      ),
      "3D · UASSET",
    );
    // The studio light comes a moment after the first frame; the picture shows the lit model.
    if (process.env.KEEP_SCREENSHOTS) await new Promise((lit) => setTimeout(lit, 1500));
    await screenshot(session, "model-viewer.png", { x: 5, y: 790 });
  } finally {
    await session.end();
  }
});
