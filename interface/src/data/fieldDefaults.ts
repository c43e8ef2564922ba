// A missing, null, empty, zero or false field takes the default. Anything
// else falsy (NaN) would reach the host as null, so it counts as missing too.
export function orDefault<T, D>(value: T | null | undefined, fallback: D): T | D {
  return value || fallback;
}
