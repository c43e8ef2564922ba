// The web-view benchmarks: Tarnwick beside the floor program, on one Xvfb
// display of the run's own.
//
//   round trip  the same page-side loop (round_trip_loop.js) in both pages,
//               driven through WebDriver: `plugin:sql|select` of `SELECT 1`
//               through window.__TARNWICK_BRIDGE__.invoke in tarnwick-e2e-host,
//               the same request posted to the floor's "ipc" handler
//   start-up    exec to the first animation frame after the page's load,
//               both programs started by WebKitWebDriver
//   memory      VmRSS of the program's own process once start-up has settled,
//               tarnwick and the floor started plainly (no automation)
// The floor is also run without WebDriver (it times itself), as a reference
// for what the driver adds.
//
// node web_view_bench.mjs --build BUILD_DIR --out RESULTS.json [--runs N] [--calls N]
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { sleep, startProgram, startXvfb, waitFor } from "../../e2e/support/programs.mjs";
import { findDescendant, nextJsonLine, residentKiB, startedAtEpochMs } from "./processes.mjs";
import { makeRunFolders } from "./run_folders.mjs";
import { startSession } from "./sessions.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const kRoundTripLoop = readFileSync(path.join(here, "round_trip_loop.js"), "utf8");

// Per start: warm-up calls, then rounds of --calls calls (as many as the
// floor, when it times itself, runs).
const kWarmupCalls = 200;
const kRounds = 5;
const kPageSettleMs = 1_500;
const kStartTimeoutMs = 60_000;
// The floor's request: the bytes Tarnwick's bridge posts for the same call.
const kFloorRequest = {
  key: "0123456789abcdef0123456789abcdef",
  cmd: "plugin:sql|select",
  args: { db: "sqlite:tarnwick.db", query: "SELECT 1", values: [] },
};
const kHostCall = `() => window.__TARNWICK_BRIDGE__.invoke("plugin:sql|select",
  { db: "sqlite:tarnwick.db", query: "SELECT 1", values: [] })`;
const kFloorCall = `() => window.webkit.messageHandlers.ipc
  .postMessage(JSON.stringify(${JSON.stringify(kFloorRequest)}))
  .then((reply) => JSON.parse(reply).ok)`;
const kSelectOneAnswer = JSON.stringify([{ 1: 1 }]);

// Resident memory counts as settled when kStableSamples samples in a row,
// kSampleMs apart, differ by less than kStableKiB.
const kSettleMs = 3_000;
const kSampleMs = 500;
const kStableSamples = 3;
const kStableKiB = 512;
const kSettleLimitMs = 30_000;

function programs(buildDir) {
  return {
    floor: {
      binary: path.join(buildDir, "bench", "tarnwick-bench-floor"),
      browserName: "tarnwick-floor",
      automationArgs: ["--automation", "--stay"],
      plainArgs: ["--stay"],
    },
    host: {
      binary: path.join(buildDir, "host", "tarnwick-e2e-host"),
      browserName: "tarnwick",
      automationArgs: ["--automation"],
    },
    program: { binary: path.join(buildDir, "host", "tarnwick"), plainArgs: [] },
  };
}

async function withSession(display, program, use) {
  const session = await startSession({
    display,
    binary: program.binary,
    browserName: program.browserName,
    args: program.automationArgs,
  });
  try {
    return await use(session);
  } finally {
    await session.close();
  }
}

// Mean milliseconds per call of each round, after checking the first answer.
async function timeInPage(driver, callSource, loop) {
  const outcome = await driver.executeAsyncScript(
    `${kRoundTripLoop}
     const done = arguments[arguments.length - 1];
     timeRoundTrips(${callSource}, ${JSON.stringify(loop)})
       .then(done, (error) => done({ error: String(error) }));`,
  );
  if (outcome.error !== undefined) throw new Error(`the loop failed: ${outcome.error}`);
  if (JSON.stringify(outcome.first) !== kSelectOneAnswer) {
    throw new Error(`SELECT 1 answered ${JSON.stringify(outcome.first)}`);
  }
  return outcome.meansMs;
}

async function hostReadyForCalls(driver) {
  await waitFor(
    "the library to show",
    async () => ((await driver.executeScript("return !!document.querySelector('.topbar')")) ? true : undefined),
    kStartTimeoutMs,
    100,
  );
  // The pause lets the page's own first queries finish; the load makes sure
  // the database is open whatever the page did.
  await sleep(kPageSettleMs);
  const loaded = await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__TARNWICK_BRIDGE__.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" })
       .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
  );
  if (loaded.error !== undefined) throw new Error(`plugin:sql|load failed: ${loaded.error}`);
}

function floorFirstFrame(driver) {
  return waitFor(
    "the floor's first frame",
    async () => (await driver.executeScript("return window.__FLOOR_FIRST_FRAME_EPOCH_MS__")) ?? undefined,
    kStartTimeoutMs,
  );
}

// Tarnwick's page cannot be asked before it loads, so the script goes in as
// soon as WebDriver lets it (right after the load) and its next frame counts
// as the first after load: an upper bound, late by loadToScriptMs.
async function hostRun(display, host, loop) {
  return withSession(display, host, async ({ driver, pid }) => {
    const execAt = startedAtEpochMs(pid);
    // A script let in before the web view has even started on the page (it
    // still shows its blank document) would count too early a frame.
    const seen = await waitFor(
      "the page to load",
      async () => {
        const frame = await driver.executeAsyncScript(
          `const done = arguments[arguments.length - 1];
           const navigation = performance.getEntriesByType("navigation")[0];
           const ran = performance.now();
           requestAnimationFrame(() => done({
             page: location.href.startsWith("tarnwick://localhost/"),
             origin: performance.timeOrigin,
             loadEnd: navigation ? navigation.loadEventEnd : null,
             ran,
             frame: performance.now(),
           }));`,
        );
        return frame.page ? frame : undefined;
      },
      kStartTimeoutMs,
      10,
    );
    await hostReadyForCalls(driver);
    return {
      startupMs: seen.origin + seen.frame - execAt,
      loadToScriptMs: seen.loadEnd === null ? null : seen.ran - seen.loadEnd,
      meansMs: await timeInPage(driver, kHostCall, loop),
    };
  });
}

// The floor's page keeps the time of its first frame after load itself.
async function floorRun(display, floor, loop) {
  return withSession(display, floor, async ({ driver, pid }) => {
    const execAt = startedAtEpochMs(pid);
    const frameAt = await floorFirstFrame(driver);
    await sleep(kPageSettleMs);
    return { startupMs: frameAt - execAt, meansMs: await timeInPage(driver, kFloorCall, loop) };
  });
}

// A plain start (no WebDriver) on a session bus of its own; use gets the
// started wrapper and the program's pid.
async function withPlainStart(display, binary, args, use) {
  const folders = await makeRunFolders(display);
  const started = startProgram("dbus-run-session", ["--", binary, ...args], { env: folders.environment });
  try {
    const pid = await waitFor("the program to run", async () => findDescendant(started.child.pid, binary), 10_000);
    return await use(started, pid);
  } catch (error) {
    throw new Error(`${binary}: ${error.message}\n${started.output()}`, { cause: error });
  } finally {
    await started.stop();
    await folders.remove();
  }
}

async function idleResidentKiB(display, binary, args) {
  return withPlainStart(display, binary, args, async (started, pid) => {
    await sleep(kSettleMs);
    let previous = residentKiB(pid);
    let stable = 0;
    const deadline = Date.now() + kSettleLimitMs;
    while (stable < kStableSamples && Date.now() < deadline) {
      await sleep(kSampleMs);
      const now = residentKiB(pid);
      stable = Math.abs(now - previous) < kStableKiB ? stable + 1 : 0;
      previous = now;
    }
    if (started.child.exitCode !== null) throw new Error("ended before it settled");
    return previous;
  });
}

// The floor on its own, timing itself: start-up and round trips.
async function floorStandalone(display, floor, calls) {
  return withPlainStart(display, floor.binary, [`--round-trips=${calls}`], async (started, pid) => {
    const execAt = startedAtEpochMs(pid);
    const frame = nextJsonLine(started, (event) => event.event === "first_frame", kStartTimeoutMs);
    const trips = nextJsonLine(started, (event) => event.event === "round_trips", kStartTimeoutMs);
    const [first, done] = await Promise.all([frame, trips]);
    return { startupMs: first.epoch_ms - execAt, meansMs: done.means_ms };
  });
}

async function main() {
  const { values } = parseArgs({
    options: {
      build: { type: "string" },
      out: { type: "string" },
      runs: { type: "string", default: "5" },
      calls: { type: "string", default: "1000" },
    },
  });
  if (!values.build || !values.out) throw new Error("usage: web_view_bench.mjs --build DIR --out FILE");
  const runs = Number(values.runs);
  const calls = Number(values.calls);
  const { floor, host, program } = programs(path.resolve(values.build));

  const results = {
    round_trip_ms: { host: [], floor: [], floor_standalone: [] },
    startup_ms: { host: [], floor: [], floor_standalone: [], host_load_to_script: [] },
    resident_kib: { host: [], floor: [] },
  };
  const loop = { warmup: kWarmupCalls, rounds: kRounds, count: calls };
  const xvfb = await startXvfb();
  const log = (text) => process.stderr.write(`web view bench: ${text}\n`);
  try {
    // One program at a time, host and floor in turn, so that a busier
    // moment of the machine falls on both alike.
    for (let run = 0; run < runs; run++) {
      log(`start-up and round trips ${run + 1} of ${runs}`);
      const floorSeen = await floorRun(xvfb.display, floor, loop);
      results.startup_ms.floor.push(floorSeen.startupMs);
      results.round_trip_ms.floor.push(...floorSeen.meansMs);
      const hostSeen = await hostRun(xvfb.display, host, loop);
      results.startup_ms.host.push(hostSeen.startupMs);
      results.startup_ms.host_load_to_script.push(hostSeen.loadToScriptMs);
      results.round_trip_ms.host.push(...hostSeen.meansMs);
      const alone = await floorStandalone(xvfb.display, floor, calls);
      results.startup_ms.floor_standalone.push(alone.startupMs);
      results.round_trip_ms.floor_standalone.push(...alone.meansMs);
    }
    for (let run = 0; run < runs; run++) {
      log(`idle memory ${run + 1} of ${runs}`);
      results.resident_kib.floor.push(await idleResidentKiB(xvfb.display, floor.binary, floor.plainArgs));
      results.resident_kib.host.push(await idleResidentKiB(xvfb.display, program.binary, program.plainArgs));
    }
  } finally {
    await xvfb.stop();
  }
  writeFileSync(values.out, `${JSON.stringify(results, null, 2)}\n`);
}

main().catch((error) => {
  process.stderr.write(`web view bench: ${error.stack ?? error}\n`);
  process.exit(1);
});
