// Theme and language in the real window: dark by default, the toggle switches to light and the
// choice is kept; the language stored under cvn-lang sets the page's texts. Writes the Connect screen
// in both themes to KEEP_SCREENSHOTS (the docs' screenshots folder) when that is set.
import assert from "node:assert/strict";
import { launch, privateHome } from "./support/keep-driver.mjs";
import { byTestId, nextScreen, pageCondition, screenshot } from "./support/page-screens.mjs";

// Connect screen texts in each language: heading, button, field labels.
const LANGUAGES = [
  ["en", "Connect to Perforce", "Connect", "Server User Password Workspace"],
  ["ru", "Подключение к Perforce", "Подключиться", "Сервер Пользователь Пароль Workspace"],
  ["de", "Mit Perforce verbinden", "Verbinden", "Server Benutzer Passwort Workspace"],
  ["fr", "Connexion à Perforce", "Se connecter", "Serveur Utilisateur Mot de passe Workspace"],
  ["es", "Conectar a Perforce", "Conectar", "Servidor Usuario Contraseña Workspace"],
];

const theme = (session) =>
  session.execute(
    `return {
       light: document.body.classList.contains("light"),
       stored: localStorage.getItem("cvn-theme"),
       background: getComputedStyle(document.body).backgroundColor,
     };`,
  );

const texts = (session) =>
  session.execute(
    `const card = document.querySelector('[data-testid="connect-screen"]');
     return [
       card.querySelector("h1").textContent,
       document.querySelector('[data-testid="connect-submit"]').textContent,
       [...card.querySelectorAll(".fld > span:first-child")].map((label) => label.textContent).join(" "),
     ];`,
  );

const home = privateHome();
// Painting on the CPU only: under load WebKit may paint some tiles on the GPU and others on the CPU,
// which shifts edge pixels between runs; this way an unchanged look gives unchanged files.
const env = { ...home.env, WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1" };
try {
  const first = await launch(env);
  try {
    assert.equal(await nextScreen(first), "connect-screen");
    const dark = await theme(first);
    assert.deepEqual(dark, { light: false, stored: "dark", background: "rgb(8, 8, 12)" });
    await screenshot(first, "connect-dark.png");

    await first.click(byTestId("theme-toggle"));
    assert.deepEqual(await theme(first), {
      light: true,
      stored: "light",
      background: "rgb(238, 240, 245)",
    });
    // Taken after a reload, which also shows the choice kept: the pointer that pressed the toggle
    // would leave it highlighted.
    await first.reload();
    assert.equal(await nextScreen(first), "connect-screen");
    assert.equal((await theme(first)).light, true);
    await screenshot(first, "connect-light.png");

    for (const [code, ...expected] of LANGUAGES) {
      await first.execute("localStorage.setItem('cvn-lang', arguments[0]);", code);
      await first.reload();
      assert.equal(await nextScreen(first), "connect-screen");
      assert.deepEqual(await texts(first), expected, code);
    }
  } finally {
    await first.end();
  }

  // The next start keeps both choices: the last language set and the light theme.
  const second = await launch(env);
  try {
    assert.equal(await nextScreen(second), "connect-screen");
    assert.equal((await theme(second)).light, true);
    assert.deepEqual(await texts(second), LANGUAGES.at(-1).slice(1));
  } finally {
    await second.end();
  }
} finally {
  home.remove();
}
