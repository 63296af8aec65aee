// The letters and colour of a user's round badge.

/** Two letters: from the full name's first two words, else the user name's first two characters. */
export function initials(name: string, user: string): string {
  const trimmed = name.trim();
  if (!trimmed) return (user || "?").slice(0, 2).toUpperCase();
  const words = trimmed.split(/\s+/);
  return (words[0][0] + (words[1]?.[0] ?? "")).toUpperCase();
}

/** A colour that is always the same for the same text. */
export function avatarColour(text: string): string {
  let hash = 0;
  for (let i = 0; i < text.length; i++) hash = (Math.imul(hash, 31) + text.charCodeAt(i)) >>> 0;
  return `hsl(${hash % 360} 52% 52%)`;
}
