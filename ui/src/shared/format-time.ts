// Epoch seconds from p4 as a local date and time, in the web view's own locale.

const FORMAT: Intl.DateTimeFormatOptions = {
  day: "2-digit",
  month: "2-digit",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
};

export function formatTime(seconds: string | number | undefined | null): string {
  if (seconds === undefined || seconds === null || seconds === "") return "";
  const value = Number(seconds);
  if (!value) return ""; // 0 and text that is no number
  return new Date(value * 1000).toLocaleString(undefined, FORMAT);
}
