// The library screen at 100, 1,000 and 10,000 projects, in the real web view
// of tarnwick-e2e-host under WebKitWebDriver on an Xvfb display of the run's
// own, each measure taken in turn with its static floor:
//
//   mount        from #/settings to #/: the frame that first shows a window
//                full of cards, and the frame with every card in the DOM; the
//                screen's own loads (its schema run and two selects) are part
//                of it
//   static floor the library's own DOM, settled, captured from the page and
//                served as a static document with the same style sheet and
//                theme styles: navigation to its first rendered frame
//   render       the same cards drawn from data the screen holds already
//                (status filter "Archived" back to "Active")
//   keystroke    one character typed into (or deleted from) the search field:
//                the frame that shows its exact result in the window, and the
//                frame with which the page settles
//   field floor  the same edit of the library's search field on the static
//                floor, where nothing answers it; and a full repaint of the
//                floor's window (a 1 px scroll), what any change of the cards
//                in view costs at least
//   bare field   the same edit of a focused text field on the floor program's
//                page, which holds nothing else
//
// Each start seeds its empty database through the page's bridge (every
// project has a status the default filter "Active" shows), growing it from
// one size to the next; the first mount at each size only warms up. All
// times are taken in the page with performance.now().
//
// node library_bench.mjs --build BUILD_DIR --out RESULTS.json [--runs N] [--sizes 100,1000,10000]
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { sleep, startXvfb, waitFor } from "../../e2e/support/programs.mjs";
import { kProjectCounts, seedStatements } from "./library_seed.mjs";
import { startSession } from "./sessions.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const kPageTiming = readFileSync(path.join(here, "library_timing.js"), "utf8");

const kStartTimeoutMs = 60_000;
const kPageSettleMs = 1_500;
const kSelectsPerStart = 5;
const kOtherRoute = "#/settings";
const kLibrarySearch = ".tarn-search input";
// Typed in and deleted again: broad first letters, narrow tails, and one
// word that matches nothing, so that deleting its first letter brings every
// card back.
const kSearchWords = ["lamp", "garden", "copper 7", "qx"];
const kFieldFloorEdits = 20;
// Rounds of mount and static floor at each size; the largest is there to
// show how the cost grows, so it gets fewer rounds and fewer words.
const kRoundsAt = (count) => (count > 1_000 ? 2 : 5);
const kWordsAt = (count) => (count > 1_000 ? kSearchWords.slice(-1) : kSearchWords);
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
    async () =>
      (await driver.executeScript(`return !!document.querySelector("${kLibrarySearch}")`)) ? true : undefined,
    kStartTimeoutMs,
    100,
  );
  // The first mount's schema run must be over before rows go in.
  await sleep(kPageSettleMs);
  await inPage(driver, `await window.__TARNWICK_BRIDGE__.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });`);
}

// Until the page at hand answers `script` with something other than
// undefined, through a navigation (a script sent mid-way fails).
async function pageAnswer(driver, what, script, timeoutMs) {
  return waitFor(
    what,
    async () => {
      try {
        return (await driver.executeScript(script)) ?? undefined;
      } catch {
        return undefined;
      }
    },
    timeoutMs,
    20,
  );
}

// One visit of the static floor from the settled library: its navigation to
// the first rendered frame, then (when asked) edits of its search field; back
// to the library afterwards.
async function visitStaticFloor(driver, cards, edits) {
  await inPage(driver, "return openStaticFloor();");
  const floor = await pageAnswer(driver, "the static floor to render", "return window.__staticFloor;", 120_000);
  if (floor.cards !== cards) throw new Error(`the static floor holds ${floor.cards} cards, not ${cards}`);
  const editMs =
    edits > 0
      ? await inPage(driver, "return timeFieldEdits(args.field, args.edits);", { field: kLibrarySearch, edits })
      : [];
  const repaintMs = edits > 0 ? await inPage(driver, "return timeFullRepaints(args);", edits) : [];
  await driver.navigate().back();
  await pageAnswer(
    driver,
    "the library after the static floor",
    `return document.querySelectorAll(".tarn-card").length === ${cards} && !window.__staticFloor ? true : undefined;`,
    120_000,
  );
  return { navigationMs: floor.renderedMs, editMs, repaintMs };
}

async function measureSize(driver, cards) {
  const seen = { mounts: [], renders: [], floors: [], fieldFloorMs: [], repaintMs: [], strokes: [] };
  await inPage(driver, "return timeMount(args.cards, args.from);", { cards, from: kOtherRoute });
  for (let round = 0; round < kRoundsAt(cards); round++) {
    seen.mounts.push(await inPage(driver, "return timeMount(args.cards, args.from);", { cards, from: kOtherRoute }));
    const floor = await visitStaticFloor(driver, cards, round === 0 ? kFieldFloorEdits : 0);
    seen.floors.push(floor.navigationMs);
    seen.fieldFloorMs.push(...floor.editMs);
    seen.repaintMs.push(...floor.repaintMs);
    seen.renders.push(await inPage(driver, "return timeFilterRender(args);", cards));
  }
  seen.strokes = await inPage(driver, "return timeKeystrokes(args);", kWordsAt(cards));
  return seen;
}

async function measureOneStart(display, buildDir, counts, log) {
  const session = await startSession({
    display,
    binary: path.join(buildDir, "host", "tarnwick-e2e-host"),
    browserName: "tarnwick",
    args: ["--automation"],
  });
  try {
    const { driver } = session;
    await libraryReady(driver);
    const bySize = {};
    let seeded = 0;
    for (const cards of counts) {
      log(`  ${cards.toLocaleString("en")} projects`);
      await inPage(driver, "await runStatements(args);", seedStatements(seeded, cards));
      seeded = cards;
      const selects = await inPage(driver, "return timeProjectsSelect(args);", kSelectsPerStart);
      if (selects.rows !== cards) throw new Error(`the seed left ${selects.rows} projects, not ${cards}`);
      bySize[cards] = { ...(await measureSize(driver, cards)), selectMs: selects.times };
    }
    return bySize;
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
      sizes: { type: "string", default: kProjectCounts.join(",") },
    },
  });
  if (!values.build || !values.out) {
    throw new Error(
      "usage: node library_bench.mjs --build BUILD_DIR --out RESULTS.json [--runs N] [--sizes 100,1000,10000]",
    );
  }
  const runs = Number(values.runs);
  if (!Number.isInteger(runs) || runs < 1)
    throw new Error(`--runs must be a positive whole number, not ${values.runs}`);
  const buildDir = path.resolve(values.build);
  const counts = values.sizes.split(",").map(Number);
  if (counts.some((count) => !kProjectCounts.includes(count))) {
    throw new Error(`--sizes takes some of ${kProjectCounts.join(",")}, not ${values.sizes}`);
  }

  const sizes = Object.fromEntries(
    counts.map((cards) => [
      cards,
      {
        mount_first_screen_ms: [],
        mount_ms: [],
        mount_screen_shown_ms: [],
        mount_cards_in_dom_ms: [],
        static_floor_ms: [],
        render_first_screen_ms: [],
        render_ms: [],
        render_cards_in_dom_ms: [],
        // Only the keystrokes that changed which cards show.
        keystroke_in_view_ms: [],
        keystroke_ms: [],
        keystroke_settled_ms: [],
        keystroke_update_ms: [],
        keystroke_frame_work_ms: [],
        keystrokes: [],
        static_field_edit_ms: [],
        static_full_repaint_ms: [],
        projects_select_ms: [],
      },
    ]),
  );
  const results = { projects: counts, sizes, bare_field_edit_ms: [] };
  const log = (text) => process.stderr.write(`library bench: ${text}\n`);
  const xvfb = await startXvfb();
  try {
    for (let run = 0; run < runs; run++) {
      log(`start ${run + 1} of ${runs}: seed, mount, static floor, render, type`);
      const bySize = await measureOneStart(xvfb.display, buildDir, counts, log);
      for (const [cards, seen] of Object.entries(bySize)) {
        const size = sizes[cards];
        for (const mount of seen.mounts) {
          size.mount_first_screen_ms.push(mount.firstScreenMs);
          size.mount_ms.push(mount.renderedMs);
          size.mount_screen_shown_ms.push(mount.screenMs);
          size.mount_cards_in_dom_ms.push(mount.cardsInDomMs);
        }
        size.static_floor_ms.push(...seen.floors);
        size.static_field_edit_ms.push(...seen.fieldFloorMs);
        size.static_full_repaint_ms.push(...seen.repaintMs);
        for (const render of seen.renders) {
          size.render_first_screen_ms.push(render.firstScreenMs);
          size.render_ms.push(render.renderedMs);
          size.render_cards_in_dom_ms.push(render.cardsInDomMs);
        }
        for (const stroke of seen.strokes) {
          if (stroke.changed) size.keystroke_in_view_ms.push(stroke.inViewMs);
          size.keystroke_ms.push(stroke.renderedMs);
          size.keystroke_settled_ms.push(stroke.settledMs);
          size.keystroke_update_ms.push(stroke.updateMs);
          size.keystroke_frame_work_ms.push(stroke.frameWorkMs);
          size.keystrokes.push(stroke);
        }
        size.projects_select_ms.push(...seen.selectMs);
      }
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
