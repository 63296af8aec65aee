// The glyph that marks a file's open action in lists and views.

export function statusGlyph(action: string | undefined): { ch: string; cls: string } {
  const lowered = (action ?? "").toLowerCase();
  if (lowered.includes("add")) return { ch: "+", cls: "st-a" };
  if (lowered.includes("delete")) return { ch: "\u2212", cls: "st-d" };
  return { ch: "±", cls: "st-e" };
}
