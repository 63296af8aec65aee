// Driving the Changes list and the file view in the real window: opening a file, typing into a
// field, waiting for an element or a text, and making a PNG picture; a sample of C++ source.
import { crc32, deflateSync } from "node:zlib";
import { byTestId, pageCondition } from "./page-screens.mjs";

export const shown = (session, selector) =>
  pageCondition(session, selector, "return !!document.querySelector(arguments[0]);", selector);

// The text of `selector` once it is on the page and no longer loading.
export const textIn = (session, selector) =>
  pageCondition(
    session,
    `the text of ${selector}`,
    `const text = document.querySelector(arguments[0])?.textContent;
     return text !== "Loading…" && text;`,
    selector,
  );

// Shows the Changes list's row of `depot` (found through the list's filter) and clicks it, in the
// page, so that a list redrawn by a refresh cannot leave the click on a row that is gone.
export async function open(session, depot, filter = depot.slice(depot.lastIndexOf("/") + 1)) {
  await setValue(session, byTestId("filter"), filter);
  await pageCondition(
    session,
    `the file view of ${depot}`,
    `if (document.querySelector(arguments[1])) return true;
     document.querySelector(arguments[0])?.click();
     return false;`,
    `${byTestId("file-row")}[data-depot="${depot}"]`,
    `${byTestId("file-view")}[data-depot="${depot}"]`,
  );
}

// Replaces the text of an input or text area the way typing does; gives the field's text right
// after its input event.
export const setValue = (session, selector, text) =>
  session.execute(
    `const field = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), "value").set.call(field, arguments[1]);
     field.dispatchEvent(new Event("input", { bubbles: true }));
     return field.value;`,
    selector,
    text,
  );

// A PNG of `width` × `height` pixels, each coloured [r, g, b] by `colour(x, y)`.
export function png(width, height, colour = () => [0x7c, 0x6e, 0xf6]) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  const rows = [];
  for (let y = 0; y < height; y++) {
    rows.push(Buffer.from([0, ...Array.from({ length: width }, (_, x) => colour(x, y)).flat()]));
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(Buffer.concat(rows))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// C++ source of a few dozen lines, for the code view and its benchmark.
export const SAMPLE_CPP = `// A weapon the hero can carry.
#include "Weapon.h"

namespace game {

struct Weapon {
  const char* name = "Sword";
  int damage = 12;
  float reach = 1.5f;
};

int strike(const Weapon& weapon, int armour) {
  // Armour soaks up to half of the blow.
  const int soaked = armour < weapon.damage / 2 ? armour : weapon.damage / 2;
  return weapon.damage - soaked;
}

}  // namespace game
`;
