import { DEFAULT_PRIORITY, DEFAULT_PROJECT_STATUS, DEFAULT_TASK_STATUS } from "./data/fieldDefaults";

// The word lists the forms offer, in the order they offer them; each holds
// the word an empty field is stored as.
export const PROJECT_STATUSES = [
  DEFAULT_PROJECT_STATUS,
  "Active",
  "Paused",
  "Finished",
  "Abandoned",
  "Archived",
] as const;
export type ProjectStatus = (typeof PROJECT_STATUSES)[number];
// A project whose status is exactly one of these counts as archived.
export const ARCHIVED_STATUSES = ["Finished", "Abandoned", "Archived"] as const satisfies readonly ProjectStatus[];
export const PROJECT_PRIORITIES = ["Low", DEFAULT_PRIORITY, "High"] as const;
export const TASK_STATUSES = [DEFAULT_TASK_STATUS, "Doing", "Done", "Blocked"] as const;

export function isArchivedStatus(status: string | null | undefined): boolean {
  return (ARCHIVED_STATUSES as readonly string[]).includes(status ?? "");
}
