// The value a test goes on with, or a failure that says what was missing.
export function present<T>(value: T | null | undefined, what = "the value"): T {
  if (value === null || value === undefined) throw new Error(`expected ${what}, found ${String(value)}`);
  return value;
}
