// The page-side loop that times bridge round trips. The floor program and
// the benchmark driver (for Tarnwick's page) both run exactly this function.
// call() makes one call and answers a promise of its value. After `warmup`
// calls, each of `rounds` rounds makes `count` calls one after another and
// yields the mean milliseconds per call (the clock is too coarse for one).
/* exported timeRoundTrips */
async function timeRoundTrips(call, { warmup, rounds, count }) {
  const first = await call();
  for (let i = 1; i < warmup; i++) await call();
  const meansMs = [];
  for (let round = 0; round < rounds; round++) {
    const start = performance.now();
    for (let i = 0; i < count; i++) await call();
    meansMs.push((performance.now() - start) / count);
  }
  return { first, meansMs };
}
