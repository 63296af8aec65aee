// The file view in the real window against the stand-in server: a working file highlighted,
// edited and saved with its byte-order mark and CRLF line ends kept, unsaved edits never dropped
// without asking, a file that is not UTF-8 not editable, large files refused without freezing the
// window, and pictures of every kind. Writes the code view to KEEP_SCREENSHOTS when set.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { SAMPLE_CPP, open, png, setValue, shown, textIn } from "./support/file-view-screens.mjs";
import { atRest, byTestId, pageCondition, screenshot } from "./support/page-screens.mjs";
import { signedIn, workspace } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

const GIF_1x1 = "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";
const WEBP_1x1 = "UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==";

// A picture that would run code if it were shown as a document rather than an image.
const SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" onload="window.svgRan=1">' +
  '<script>window.svgRan = 2;</script><rect width="40" height="20" fill="#7c6ef6"/></svg>';

await withStandinServer(async (server, home) => {
  const ws = workspace(server, home, "ada", "ada-main");
  const hero = ws.put("Source/Hero.cpp", "\ufeffint hp = 1;\r\nint mp = 0;\r\n");
  ws.p4("add", hero);
  ws.p4("submit", "-d", "Add hero");
  ws.p4("edit", hero);
  ws.put("Source/Hero.cpp", "\ufeff// The hero.\r\nint hp = 1;\r\nint mp = 0;\r\n");
  const files = {
    "Source/legacy.ini": Buffer.from("name=caf\xe9\n", "latin1"),
    "Source/Big.cpp": Buffer.alloc(5 * 1024 * 1024, "int big = 1;\n"),
    "Data/huge.bin": Buffer.alloc(64 * 1024 * 1024 + 1, 1),
    "Images/pic.png": png(32, 16),
    "Images/pic.gif": Buffer.from(GIF_1x1, "base64"),
    "Images/pic.webp": Buffer.from(WEBP_1x1, "base64"),
    "Images/pic.svg": SVG,
    "Source/Weapon.cpp": SAMPLE_CPP,
  };
  ws.p4("add", ...Object.entries(files).map(([path, bytes]) => ws.put(path, bytes)));

  const session = await signedIn(server, ws);
  try {
    // A working file opened for edit shows its diff; Edit shows the text without BOM or CR.
    await open(session, "//depot/Source/Hero.cpp", "//depot/Source/");
    assert.match(
      await textIn(session, '[data-testid="code-view"] div.diff'),
      /\+\ufeff?\/\/ The hero\./,
    );
    // Edit is offered once the working file's bytes are known to decode.
    await shown(session, byTestId("code-edit"));
    await session.click(byTestId("code-edit"));
    assert.equal(
      await session.execute(`return document.querySelector('[data-testid="code-editor"]').value;`),
      "// The hero.\nint hp = 1;\nint mp = 0;\n",
    );
    await setValue(session, byTestId("code-editor"), "// The hero.\nint hp = 3;\nint mp = 0;\n");

    // Another file while the text is changed: asked first, and "no" keeps everything.
    await session.click(`${byTestId("file-row")}[data-depot="//depot/Source/legacy.ini"]`);
    await shown(session, byTestId("confirm-dialog"));
    // The dialog pops in: a click during its animation can land on the card.
    await atRest(session);
    await session.click(byTestId("confirm-cancel"));
    assert.match(
      await session.execute(`return document.querySelector('[data-testid="code-editor"]').value;`),
      /int hp = 3;/,
    );

    // Saving writes the file with its byte-order mark and CRLF ends, and shows it again.
    await session.click(byTestId("code-save"));
    await pageCondition(
      session,
      "the saved file shown again",
      "return !document.querySelector(arguments[0]) && !!document.querySelector('div.diff');",
      byTestId("code-editor"),
    );
    assert.equal(
      readFileSync(hero, "utf8"),
      "\ufeff// The hero.\r\nint hp = 3;\r\nint mp = 0;\r\n",
    );

    await open(session, "//depot/Source/legacy.ini");
    assert.match(await textIn(session, '[data-testid="code-view"] .code-body'), /name=caf\ufffd/);
    assert.equal(
      await session.execute(`return !!document.querySelector('[data-testid="code-edit"]');`),
      false,
    );

    // Large files are refused at once, the window stays answering.
    await open(session, "//depot/Source/Big.cpp");
    assert.equal(
      await textIn(session, '[data-testid="code-view"] .viewer-msg'),
      "File is too large to preview.",
    );
    await open(session, "//depot/Data/huge.bin");
    assert.equal(
      await textIn(session, '[data-testid="code-view"] .viewer-msg.err'),
      "File is too large to preview (64 MB, limit 64 MB)",
    );

    // Pictures of each kind show at their size; an SVG's script never runs. The JPEG is made by
    // the web view's own encoder.
    const jpeg = await session.execute(
      `const canvas = Object.assign(document.createElement("canvas"), { width: 24, height: 12 });
       const context = canvas.getContext("2d");
       context.fillStyle = "#7c6ef6";
       context.fillRect(0, 0, 24, 12);
       return canvas.toDataURL("image/jpeg");`,
    );
    assert.match(jpeg, /^data:image\/jpeg;base64,/);
    ws.p4("add", ws.put("Images/pic.jpg", Buffer.from(jpeg.split(",")[1], "base64")));
    await session.click(byTestId("refresh"));
    for (const [name, size] of [
      ["pic.png", "32×16"],
      ["pic.jpg", "24×12"],
      ["pic.gif", "1×1"],
      ["pic.webp", "1×1"],
      ["pic.svg", "40×20"],
    ]) {
      await open(session, `//depot/Images/${name}`);
      const resolution = await pageCondition(
        session,
        `the size of ${name}`,
        `const cells = document.querySelectorAll('[data-testid="image-view"] .assetmeta .v');
         return cells[1]?.textContent !== "—" && cells[1]?.textContent;`,
      );
      assert.equal(resolution, size, name);
    }
    assert.equal(await session.execute("return window.svgRan ?? null;"), null);

    // A new source file, highlighted with line numbers.
    await open(session, "//depot/Source/Weapon.cpp");
    assert.equal(await textIn(session, '[data-testid="code-view"] .cb-badge'), "New file");
    assert.ok(await shown(session, '[data-testid="code-view"] .code-body .hljs-keyword'));
    await screenshot(session, "code-view.png", { x: 5, y: 790 });
  } finally {
    await session.end();
  }
});
