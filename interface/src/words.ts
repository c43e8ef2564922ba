// The word lists the forms offer, in the order they offer them.
export const PROJECT_STATUSES = ["Idea", "Active", "Paused", "Finished", "Abandoned", "Archived"] as const;
// A project whose status is exactly one of these counts as archived.
export const ARCHIVED_STATUSES = ["Finished", "Abandoned", "Archived"] as const;
export const PROJECT_PRIORITIES = ["Low", "Normal", "High"] as const;
export const TASK_STATUSES = ["Todo", "Doing", "Done", "Blocked"] as const;

export function isArchivedStatus(status: string | null | undefined): boolean {
  return (ARCHIVED_STATUSES as readonly string[]).includes(status ?? "");
}
