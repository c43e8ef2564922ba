import type { TASK_STATUSES } from "../words";

export type TaskStatus = (typeof TASK_STATUSES)[number];

// What TaskForm hands on when a task is added; the title keeps its blanks.
export interface TaskDraft {
  title: string;
  status: TaskStatus;
}
