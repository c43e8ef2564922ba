// Turns the results of one bench/run into one line per target: measured,
// baseline, ratio, limit and whether it is within. Every figure is the
// median of its runs; the baseline always ran beside the measured program
// in the same bench/run. Reference lines (not targets) follow.
//
// node report.mjs SQL_RESULTS.json WEB_VIEW_RESULTS.json [LIBRARY_RESULTS.json]
// Exit status 1 when a measurement is missing, else 0 (over or not).
import { existsSync, readFileSync } from "node:fs";

function median(values) {
  const sorted = values.filter((v) => typeof v === "number" && Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return undefined;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const kNanosecondsPer = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };

// Google Benchmark's JSON: the median of each benchmark's repetitions in
// milliseconds, by benchmark name (without the /real_time suffix).
function sqlMedians(file) {
  const report = JSON.parse(readFileSync(file, "utf8"));
  const byName = new Map();
  const failed = new Map();
  for (const entry of report.benchmarks ?? []) {
    const name = (entry.run_name ?? entry.name).replace(/\/real_time$/, "");
    if (entry.error_occurred) {
      failed.set(name, entry.error_message);
      continue;
    }
    const ms = (entry.real_time * kNanosecondsPer[entry.time_unit ?? "ns"]) / 1e6;
    if (entry.run_type === "aggregate") {
      if (entry.aggregate_name === "median") byName.set(name, { median: ms });
    } else {
      const seen = byName.get(name) ?? { runs: [] };
      if (seen.runs) seen.runs.push(ms);
      byName.set(name, seen);
    }
  }
  const medians = new Map();
  for (const [name, seen] of byName) medians.set(name, seen.median ?? median(seen.runs));
  return { medians, failed };
}

const rows = [];
let missing = 0;

function ms(value) {
  if (value >= 100) return `${value.toFixed(0)} ms`;
  if (value >= 1) return `${value.toFixed(2)} ms`;
  if (value >= 0.01) return `${value.toFixed(3)} ms`;
  return `${(value * 1000).toFixed(2)} µs`;
}
const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;

// A target whose limit is a ratio of the baseline.
function ratioTarget(name, measured, baseline, limit, why) {
  if (measured === undefined || baseline === undefined) {
    rows.push([name, "not measured", "", "", `${limit}x`, why ?? "missing"]);
    missing++;
    return;
  }
  const ratio = measured / baseline;
  rows.push([
    name,
    ms(measured),
    ms(baseline),
    `${ratio.toFixed(2)}x`,
    `${limit}x`,
    ratio <= limit ? "within" : "over",
  ]);
}

// A target whose limit is an amount above the baseline.
function marginTarget(name, measuredKiB, baselineKiB, limitMiB) {
  if (measuredKiB === undefined || baselineKiB === undefined) {
    rows.push([name, "not measured", "", "", `+${limitMiB} MiB`, "missing"]);
    missing++;
    return;
  }
  const extraMiB = (measuredKiB - baselineKiB) / 1024;
  const sign = extraMiB >= 0 ? "+" : "";
  rows.push([
    name,
    mib(measuredKiB),
    mib(baselineKiB),
    `${(measuredKiB / baselineKiB).toFixed(2)}x (${sign}${extraMiB.toFixed(1)} MiB)`,
    `+${limitMiB} MiB`,
    extraMiB <= limitMiB ? "within" : "over",
  ]);
}

// A target whose limit is a time of its own, with no baseline beside it.
function timeTarget(name, measured, limitMs) {
  if (measured === undefined) {
    rows.push([name, "not measured", "", "", `${limitMs} ms`, "missing"]);
    missing++;
    return;
  }
  rows.push([name, ms(measured), "", "", `${limitMs} ms`, measured <= limitMs ? "within" : "over"]);
}

function reference(name, measured, baseline, note) {
  if (measured === undefined || baseline === undefined) return;
  rows.push([`  (${name})`, ms(measured), ms(baseline), `${(measured / baseline).toFixed(2)}x`, "", note]);
}

function print() {
  const header = ["target", "measured", "baseline", "ratio", "limit", ""];
  const all = [header, ...rows];
  const widths = header.map((_, column) => Math.max(...all.map((row) => String(row[column]).length)));
  for (const row of all) {
    console.log(
      row
        .map((cell, column) => String(cell).padEnd(widths[column]))
        .join("  ")
        .trimEnd(),
    );
  }
}

const [sqlFile, webViewFile, libraryFile] = process.argv.slice(2);

if (sqlFile && existsSync(sqlFile)) {
  const { medians, failed } = sqlMedians(sqlFile);
  for (const [statement, label] of [
    ["insert_project", "SQL insert of a project, through tarnwick-bridge-cli"],
    ["select_50_projects", "SQL select of 50 projects, through tarnwick-bridge-cli"],
  ]) {
    const why = failed.get(`${statement}/bridge_cli`) ?? failed.get(`${statement}/sqlite_c_api`);
    ratioTarget(label, medians.get(`${statement}/bridge_cli`), medians.get(`${statement}/sqlite_c_api`), 1.5, why);
  }
  for (const [statement, label] of [
    ["insert_project", "insert"],
    ["select_50_projects", "select of 50"],
  ]) {
    reference(
      `${label}, SQL bridge in this process`,
      medians.get(`${statement}/sql_bridge`),
      medians.get(`${statement}/sqlite_c_api`),
      "reference, no limit",
    );
  }
  // What a call costs beyond its statement, each way.
  for (const way of ["sqlite_c_api", "sql_bridge", "bridge_cli"]) {
    const value = medians.get(`select_one/${way}`);
    if (value !== undefined)
      rows.push([`  (SELECT 1, ${way.replaceAll("_", " ")})`, ms(value), "", "", "", "reference, cost per call"]);
  }
} else {
  rows.push(["SQL statements", "not measured", "", "", "", "missing"]);
  missing++;
}

if (webViewFile && existsSync(webViewFile)) {
  const web = JSON.parse(readFileSync(webViewFile, "utf8"));
  ratioTarget(
    "bridge round trip, plugin:sql|select of SELECT 1",
    median(web.round_trip_ms.host),
    median(web.round_trip_ms.floor),
    1.5,
  );
  ratioTarget("start-up to the first frame after load", median(web.startup_ms.host), median(web.startup_ms.floor), 1.3);
  marginTarget(
    "resident memory at idle, the program's own process",
    median(web.resident_kib.host),
    median(web.resident_kib.floor),
    20,
  );
  reference(
    "floor without WebDriver: round trip",
    median(web.round_trip_ms.floor_standalone),
    median(web.round_trip_ms.floor),
    "vs the floor under WebDriver",
  );
  reference(
    "floor without WebDriver: start-up",
    median(web.startup_ms.floor_standalone),
    median(web.startup_ms.floor),
    "vs the floor under WebDriver",
  );
  const late = median(web.startup_ms.host_load_to_script);
  if (late !== undefined) {
    rows.push(["  (host start-up: frame asked for after load by)", ms(late), "", "", "", "reference"]);
  }
} else {
  rows.push(["web view", "not measured", "", "", "", "missing"]);
  missing++;
}

// A time against a baseline beside it, with the spread of both.
function spread(values) {
  const sorted = values.filter((v) => typeof v === "number" && Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return "";
  return `${ms(sorted[0])}–${ms(sorted[sorted.length - 1])}`;
}

function timeTargetWithSpread(name, values, limitMs) {
  const measured = median(values);
  timeTarget(name, measured, limitMs);
  if (measured !== undefined) rows[rows.length - 1][5] += `  (${spread(values)}, ${values.length} runs)`;
}

function ratioTargetWithSpread(name, values, baselineValues, limit) {
  ratioTarget(name, median(values), median(baselineValues), limit);
  if (median(values) !== undefined && median(baselineValues) !== undefined) {
    rows[rows.length - 1][5] += `  (${spread(values)} vs ${spread(baselineValues)})`;
  }
}

function ratioReference(name, values, baselineValues) {
  const measured = median(values);
  const baseline = median(baselineValues);
  if (measured === undefined || baseline === undefined) return;
  rows.push([
    `  (${name})`,
    ms(measured),
    ms(baseline),
    `${(measured / baseline).toFixed(2)}x`,
    "",
    `${spread(values)} vs ${spread(baselineValues)}`,
  ]);
}

function timeReferenceWithSpread(name, values, note) {
  const measured = median(values ?? []);
  if (measured === undefined) return;
  rows.push([`  (${name})`, ms(measured), "", "", "", `${note}, ${spread(values)}`]);
}

// Only a run that measured the library names its results. Targets hold at
// 1,000 projects; the other sizes show how the cost grows.
if (libraryFile !== undefined) {
  const library = existsSync(libraryFile) ? JSON.parse(readFileSync(libraryFile, "utf8")) : undefined;
  const sizes = library?.sizes ?? {};
  const target = sizes[1000];
  const at = (count) => `library with ${Number(count).toLocaleString("en")} projects`;
  timeTargetWithSpread(
    `${at(1000)}: mount to the first frame with a window full of cards`,
    target?.mount_first_screen_ms ?? [],
    150,
  );
  ratioTargetWithSpread(
    `${at(1000)}: mount to every card painted, vs its static floor`,
    target?.mount_ms ?? [],
    target?.static_floor_ms ?? [],
    1.0,
  );
  ratioTargetWithSpread(
    `${at(1000)}: a keystroke that changes the cards, to its exact result in the window, vs the field's edit on the static floor`,
    target?.keystroke_in_view_ms ?? [],
    target?.static_field_edit_ms ?? [],
    1.0,
  );
  for (const [count, size] of Object.entries(sizes)) {
    const name = at(count);
    timeReferenceWithSpread(
      `${name}: mount, the screen shown before its loads`,
      size.mount_screen_shown_ms,
      "reference",
    );
    if (count !== "1000") {
      timeReferenceWithSpread(
        `${name}: mount to the first frame with a window full of cards`,
        size.mount_first_screen_ms,
        "reference",
      );
      ratioReference(`${name}: mount to every card painted, vs its static floor`, size.mount_ms, size.static_floor_ms);
      ratioReference(
        `${name}: keystroke to its exact result in the window, vs the field on the static floor`,
        size.keystroke_in_view_ms,
        size.static_field_edit_ms,
      );
    }
    timeReferenceWithSpread(
      `${name}: static floor, a full repaint of its window (1 px scroll)`,
      size.static_full_repaint_ms,
      "reference, the least a change of the cards in view costs",
    );
    timeReferenceWithSpread(
      `${name}: mount, every card in the DOM`,
      size.mount_cards_in_dom_ms,
      "reference, loads and Vue",
    );
    timeReferenceWithSpread(
      `${name}: the cards drawn from held data, first window full`,
      size.render_first_screen_ms,
      "reference, no loads",
    );
    timeReferenceWithSpread(
      `${name}: the cards drawn from held data, every card painted`,
      size.render_ms,
      "reference, no loads",
    );
    timeReferenceWithSpread(`${name}: any keystroke, to its first rendered frame`, size.keystroke_ms, "reference");
    timeReferenceWithSpread(
      `${name}: keystroke, the page settled with every card of its result`,
      size.keystroke_settled_ms,
      "reference",
    );
    timeReferenceWithSpread(`${name}: keystroke, its event and Vue's patch`, size.keystroke_update_ms, "reference");
    timeReferenceWithSpread(
      `${name}: keystroke, style, layout and paint of its first frame`,
      size.keystroke_frame_work_ms,
      "reference",
    );
    const inexact = (size.keystrokes ?? []).filter((stroke) => !stroke.exactInView).length;
    if (inexact > 0)
      rows.push([
        `  (${name}: keystrokes whose first frame was not their exact result)`,
        String(inexact),
        "",
        "",
        "",
        "timed to the settled frame",
      ]);
    timeReferenceWithSpread(`${name}: select of all projects through the bridge`, size.projects_select_ms, "reference");
  }
  timeReferenceWithSpread(
    "the same edit of a focused field on the floor's bare page",
    library?.bare_field_edit_ms,
    "reference, the web view's own share",
  );
  if (target === undefined) {
    rows.push(["library", "not measured", "", "", "", "missing"]);
    missing++;
  }
}

print();
process.exit(missing ? 1 : 0);
