// Rules of People and Roles: activity from the last access, the filter, and refusals for lack of rights.
import { field, type P4Record } from "../shared/file-record";

export type ActivityClass = "active" | "recent" | "idle";

const HOUR_MS = 3_600_000;
const DAY_MS = 86_400_000;

/** A future access counts as active; a missing, zero or unreadable one as idle. */
export function activityClass(
  access: string | number | undefined,
  now = Date.now(),
): ActivityClass {
  const time = Number(access ?? "") * 1000;
  if (!time) return "idle";
  const age = now - time;
  if (age < HOUR_MS) return "active";
  if (age < DAY_MS) return "recent";
  return "idle";
}

export function filterPeople(people: P4Record[], filter: string): P4Record[] {
  const query = filter.trim().toLowerCase();
  if (!query) return people;
  return people.filter((person) =>
    ["User", "FullName", "Email"].some((name) => field(person, name).toLowerCase().includes(query)),
  );
}

/**
 * The group names of p4_groups records in first-seen order, empty names dropped. The server answers
 * one record per group and member, so a group with several members would otherwise repeat.
 */
export function groupNames(records: P4Record[]): string[] {
  const names = records.map((record) => field(record, "group")).filter((name) => name !== "");
  return [...new Set(names)];
}

const RIGHTS_WORDS = ["permission", "protect", "admin", "super", "not allowed"];

export function isRightsRefusal(text: string): boolean {
  const lowered = text.toLowerCase();
  return RIGHTS_WORDS.some((word) => lowered.includes(word));
}
