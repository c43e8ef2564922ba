// The library screen with 1,000 projects, in the real web view of
// tarnwick-e2e-host under WebKitWebDriver on an Xvfb display of the run's own.
//
//   mount      from #/settings to #/ until the frame with all 1,000 cards is
//              rendered; the screen's own loads (its schema run and two
//              selects) are part of it
//   render     the same 1,000 cards drawn from data the screen holds already
//              (status filter "Archived" back to "Active"): the mount less
//              its loads
//   keystroke  one character typed into (or deleted from) the search field,
//              to the rendered frame that shows the narrowed library
//   bare field the same edit of a focused text field on the floor's page,
//              which holds nothing else: the web view's own share of a
//              keystroke
//
// Each start seeds its empty database through the page's bridge (every
// project has a status the default filter "Active" shows), then measures;
// the first mount after the seed only warms up. All times are taken in the
// page with performance.now().
//
// node library_bench.mjs --build BUILD_DIR --out RESULTS.json [--runs N]
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { sleep, startXvfb, waitFor } from "../../e2e/support/programs.mjs";
import { kProjectCount, seedStatements } from "./library_seed.mjs";
import { startSession } from "./sessions.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const kPageTiming = readFileSync(path.join(here, "library_timing.js"), "utf8");

const kStartTimeoutMs = 60_000;
const kPageSettleMs = 1_500;
const kMountsPerStart = 5;
const kSelectsPerStart = 5;
const kOtherRoute = "#/settings";
// Typed in and deleted again: broad first letters, narrow tails, and one
// word that matches nothing, so that deleting its first letter brings every
// card back.
const kSearchWords = ["lamp", "garden", "copper 7", "qx"];

// Runs body (an async function's text taking `args`) in the page with the
// timing helpers in scope; answers its value or throws its error.
async function inPage(driver, body, args) {
  const outcome = await driver.executeAsyncScript(
    `${kPageTiming}
     const done = arguments[arguments.length - 1];
     const args = ${JSON.stringify(args ?? null)};
     (async () => { ${body} })().then((value) => done({ value }), (error) => done({ error: String(error) }));`,
  );
  if (outcome.error !== undefined) throw new Error(outcome.error);
  return outcome.value;
}

async function libraryReady(driver) {
  await waitFor(
    "the library to show",
    async () => ((await driver.executeScript("return !!document.querySelector('.tarn-search input')")) ? true : undefined),
    kStartTimeoutMs,
    100,
  );
  // The first mount's schema run must be over before rows go in.
  await sleep(kPageSettleMs);
  await inPage(driver, `await window.__TARNWICK_BRIDGE__.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });`);
}

async function measureOneStart(display, buildDir) {
  const session = await startSession({
    display,
    binary: path.join(buildDir, "host", "tarnwick-e2e-host"),
    browserName: "tarnwick",
    args: ["--automation"],
  });
  try {
    const { driver } = session;
    await libraryReady(driver);
    await inPage(driver, "await runStatements(args);", seedStatements());
    const selects = await inPage(driver, "return timeProjectsSelect(args);", kSelectsPerStart);
    if (selects.rows !== kProjectCount) throw new Error(`the seed left ${selects.rows} projects, not ${kProjectCount}`);

    await inPage(driver, "return timeMount(args.cards, args.from);", { cards: kProjectCount, from: kOtherRoute });
    const mounts = [];
    const renders = [];
    for (let round = 0; round < kMountsPerStart; round++) {
      mounts.push(await inPage(driver, "return timeMount(args.cards, args.from);", { cards: kProjectCount, from: kOtherRoute }));
      renders.push(await inPage(driver, "return timeFilterRender(args);", kProjectCount));
    }
    const strokes = await inPage(driver, "return timeKeystrokes(args);", kSearchWords);
    return { mounts, renders, strokes, selectMs: selects.times };
  } finally {
    await session.close();
  }
}

const kBareFieldEdits = 40;

async function measureBareField(display, buildDir) {
  const session = await startSession({
    display,
    binary: path.join(buildDir, "bench", "tarnwick-bench-floor"),
    browserName: "tarnwick-floor",
    args: ["--automation", "--stay"],
  });
  try {
    await sleep(kPageSettleMs);
    return await inPage(session.driver, "return timeBareFieldEdits(args);", kBareFieldEdits);
  } finally {
    await session.close();
  }
}

async function main() {
  const { values } = parseArgs({
    options: {
      build: { type: "string" },
      out: { type: "string" },
      runs: { type: "string", default: "3" },
    },
  });
  if (!values.build || !values.out) {
    throw new Error("usage: node library_bench.mjs --build BUILD_DIR --out RESULTS.json [--runs N]");
  }
  const runs = Number(values.runs);
  if (!Number.isInteger(runs) || runs < 1) throw new Error(`--runs must be a positive whole number, not ${values.runs}`);
  const buildDir = path.resolve(values.build);

  const results = {
    projects: kProjectCount,
    mount_ms: [],
    mount_screen_shown_ms: [],
    mount_cards_in_dom_ms: [],
    render_ms: [],
    render_cards_in_dom_ms: [],
    keystroke_ms: [],
    keystroke_update_ms: [],
    keystroke_frame_work_ms: [],
    keystrokes: [],
    projects_select_ms: [],
    bare_field_edit_ms: [],
  };
  const log = (text) => process.stderr.write(`library bench: ${text}\n`);
  const xvfb = await startXvfb();
  try {
    for (let run = 0; run < runs; run++) {
      log(`start ${run + 1} of ${runs}: seed ${kProjectCount} projects, mount, render, type`);
      const seen = await measureOneStart(xvfb.display, buildDir);
      for (const mount of seen.mounts) {
        results.mount_ms.push(mount.renderedMs);
        results.mount_screen_shown_ms.push(mount.screenMs);
        results.mount_cards_in_dom_ms.push(mount.cardsInDomMs);
      }
      for (const render of seen.renders) {
        results.render_ms.push(render.renderedMs);
        results.render_cards_in_dom_ms.push(render.cardsInDomMs);
      }
      for (const stroke of seen.strokes) {
        results.keystroke_ms.push(stroke.renderedMs);
        results.keystroke_update_ms.push(stroke.updateMs);
        results.keystroke_frame_work_ms.push(stroke.frameWorkMs);
        results.keystrokes.push(stroke);
      }
      results.projects_select_ms.push(...seen.selectMs);
      results.bare_field_edit_ms.push(...(await measureBareField(xvfb.display, buildDir)));
    }
  } finally {
    await xvfb.stop();
  }
  writeFileSync(values.out, `${JSON.stringify(results, null, 2)}\n`);
}

main().catch((error) => {
  process.stderr.write(`library bench: ${error.stack ?? error}\n`);
  process.exit(1);
});
