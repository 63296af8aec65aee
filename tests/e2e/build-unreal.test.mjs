// The build window and the Unreal log in the real window, with a working folder that holds an Unreal
// project and its solution: the picker offers the configurations, a build with the stand-in MSBuild
// streams its lines, survives minimising to the chip and back and ends with its result line; the
// Unreal tab shows the newest editor log and follows lines appended to it.
import assert from "node:assert/strict";
import { appendFileSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { byTestId, pageCondition } from "./support/page-screens.mjs";
import { signedIn, workspace } from "./support/signed-in.mjs";
import { withStandinServer } from "./support/standin-server.mjs";

const standins = join(dirname(fileURLToPath(import.meta.url)), "../../tools/project-standins");

const text = (session, id) =>
  session.execute(
    `return document.querySelector(arguments[0])?.textContent ?? null;`,
    byTestId(id),
  );

await withStandinServer(async (server, home) => {
  const ws = workspace(server, home, "ada", "ada-ws");
  for (const [name, content] of [
    ["Game.uproject", "{}\n"],
    ["Game.sln", "Microsoft Visual Studio Solution File\n"],
  ]) {
    ws.p4("add", ws.put(`Game/${name}`, content));
  }
  ws.p4("submit", "-d", "Add the game");
  const game = join(ws.root, "Game");
  // Slow enough to minimise while it runs.
  ws.put(
    "Game/Game.sln.standin",
    "out   Building Game (Development Editor, Win64)\nsleep 2\n" +
      "out Game.cpp(9): warning C4244: conversion\nsleep 2\nout   Result: Succeeded\n",
  );
  const log = ws.put("Game/Saved/Logs/Game.log", "LogInit: Display: Engine is initialized.\n");

  const record = join(home.env.HOME, "msbuild-args");
  const session = await signedIn(server, ws, {
    PATH: `${standins}:${server.env.PATH}`,
    MSBUILD_STANDIN_RECORD: record,
  });
  try {
    // The working folder is the game's; the restored session picks it up.
    await session.execute(`localStorage.setItem("cvn-scope-ada-ws", "//depot/Game");`);
    await session.reload();
    await pageCondition(
      session,
      "the Unreal button of the status bar",
      `return !!document.querySelector(arguments[0] + '[data-tab="unreal"]');`,
      byTestId("open-dock"),
    );

    // The Unreal tab shows the log and follows it.
    await session.click(`${byTestId("open-dock")}[data-tab="unreal"]`);
    await pageCondition(
      session,
      "the editor log",
      `return document.querySelector(arguments[0])?.textContent.includes("Engine is initialized") ?? false;`,
      byTestId("unreal-log"),
    );
    appendFileSync(log, "LogTemp: Warning: Hero spawned\n");
    assert.ok(
      await pageCondition(
        session,
        "the appended line",
        `return document.querySelector(arguments[0]).textContent.endsWith("Hero spawned\\n");`,
        byTestId("unreal-log"),
      ),
    );

    // The picker offers the configurations; a build streams, minimises and ends.
    await session.click(byTestId("menu-tools"));
    await session.click(byTestId("open-build"));
    const configs = await pageCondition(
      session,
      "the build picker",
      `return [...document.querySelectorAll(arguments[0] + " .pi-name")].map((e) => e.textContent);`,
      byTestId("build-picker"),
    );
    assert.deepEqual(configs, [
      "Development Editor · Win64",
      "Development · Win64",
      "DebugGame · Win64",
      "Shipping · Win64",
    ]);
    await session.click('[data-config="Development Editor"]');
    const first = await pageCondition(
      session,
      "the first build line",
      `return document.querySelector(arguments[0])?.textContent ?? null;`,
      byTestId("build-line"),
    );
    assert.match(first, /^MSBuild: /);
    assert.equal(await text(session, "build-title"), "Building…");
    await session.click(byTestId("build-minimize"));
    assert.equal(await text(session, "build-chip"), "Building…");
    const chip = await pageCondition(
      session,
      "the chip's result",
      `const chip = document.querySelector(arguments[0]);
       return chip.classList.contains("ok") ? chip.textContent : null;`,
      byTestId("build-chip"),
    );
    assert.equal(chip, "✓Build succeeded");
    await session.click(byTestId("build-chip"));
    const lines = await session.execute(
      `return [...document.querySelectorAll(arguments[0])].map((line) => [line.textContent, line.className]);`,
      byTestId("build-line"),
    );
    // After the native side's own two lines: the MSBuild found and the solution being built.
    assert.match(lines[1][0], /^Building .*Game\.sln +\[Development Editor \| Win64\]/);
    assert.deepEqual(lines.slice(2), [
      ["  Building Game (Development Editor, Win64)", "build-ln"],
      ["Game.cpp(9): warning C4244: conversion", "build-ln warn"],
      ["  Result: Succeeded", "build-ln ok"],
      ["✓ Build succeeded.", "build-ln ok"],
    ]);
    assert.equal(await text(session, "build-title"), "Build succeeded");
    const args = readFileSync(record, "utf8").split("\n");
    assert.ok(args.includes("arg /p:Configuration=Development Editor"), args.join(" | "));

    // A failing build ends with the failure line.
    writeFileSync(
      join(game, "Game.sln.standin"),
      "out Game.cpp(3): error C2065: 'x': undeclared identifier\nexit 1\n",
    );
    await session.click(byTestId("build-close"));
    await session.click(byTestId("menu-tools"));
    await session.click(byTestId("open-build"));
    await session.click('[data-config="Shipping"]');
    const failed = await pageCondition(
      session,
      "the failure",
      `const lines = [...document.querySelectorAll(arguments[0])];
       return lines.at(-1)?.textContent === "✗ Build FAILED." ? lines.map((line) => line.className) : null;`,
      byTestId("build-line"),
    );
    assert.deepEqual(failed.slice(2), ["build-ln err", "build-ln err"]);
    assert.equal(await text(session, "build-title"), "Build failed");
  } finally {
    await session.end();
  }
});
