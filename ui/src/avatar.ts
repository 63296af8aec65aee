// A user's badge: initials and a colour that the same text always gets.

export function initials(name: string, user: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  if (words.length > 0) {
    const first = (word: string | undefined) => Array.from(word ?? "")[0] ?? "";
    return (first(words[0]) + first(words[1])).toUpperCase();
  }
  return Array.from(user || "?")
    .slice(0, 2)
    .join("")
    .toUpperCase();
}

export function avatarColour(text: string): string {
  let hash = 0;
  for (let i = 0; i < text.length; i++) hash = (Math.imul(hash, 31) + text.charCodeAt(i)) >>> 0;
  return `hsl(${hash % 360}, 52%, 52%)`;
}
