// Byte answers of the shell may come as a buffer, a view or a plain list; callers always get a buffer.

export function toArrayBuffer(answer: unknown): unknown {
  if (answer instanceof ArrayBuffer) return answer;
  if (ArrayBuffer.isView(answer)) {
    const copy = new Uint8Array(answer.byteLength);
    copy.set(new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength));
    return copy.buffer;
  }
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]).buffer;
  return answer;
}
