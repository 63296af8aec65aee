// Epoch seconds from p4 as a local date and time, in the web view's own locale.

const FORMAT: Intl.DateTimeFormatOptions = {
  day: "2-digit",
  month: "2-digit",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
};

// One formatter for the page: toLocaleString makes one for every call, which costs the History list
// 15-75 ms for its 50 rows.
let formatter: Intl.DateTimeFormat | undefined;

function timeFormat(): Intl.DateTimeFormat {
  formatter ??= new Intl.DateTimeFormat(undefined, FORMAT);
  return formatter;
}

/** Makes the page's formatter now: the first one loads the locale's data (20-40 ms), which the
 * window had rather spend while it waits than in the first list of times it draws. */
export function prepareTimeFormat(): void {
  timeFormat();
}

export function formatTime(seconds: string | number | undefined | null): string {
  if (seconds === undefined || seconds === null || seconds === "") return "";
  const value = Number(seconds);
  if (!value) return ""; // 0 and text that is no number
  const date = new Date(value * 1000);
  // Out of a date's range: the formatter throws where toLocaleString says so.
  if (Number.isNaN(date.getTime())) return String(date);
  return timeFormat().format(date);
}
