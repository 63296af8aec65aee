/** Text in the encoding its byte-order mark, or its zero bytes, show: UTF-16 either way, else UTF-8. */
export function modelText(bytes: ArrayBuffer): string {
  const head = new Uint8Array(bytes, 0, Math.min(2, bytes.byteLength));
  const bigEndian = (head[0] === 0xfe && head[1] === 0xff) || (head[0] === 0 && head[1] > 0);
  const littleEndian = (head[0] === 0xff && head[1] === 0xfe) || (head[0] > 0 && head[1] === 0);
  const encoding = bigEndian ? "utf-16be" : littleEndian ? "utf-16le" : "utf-8";
  return new TextDecoder(encoding).decode(bytes);
}
