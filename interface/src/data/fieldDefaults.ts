// The words an empty status or priority is stored as, the words the schema's
// column defaults write too; a screen shows them where a row holds none.
export const DEFAULT_PROJECT_STATUS = "Idea";
export const DEFAULT_TASK_STATUS = "Todo";
export const DEFAULT_PRIORITY = "Normal";

// A missing, null, empty, zero or false field takes the default. Anything
// else falsy (NaN) would reach the host as null, so it counts as missing too.
export function orDefault<T, D>(value: T | null | undefined, fallback: D): T | D {
  return value || fallback;
}
