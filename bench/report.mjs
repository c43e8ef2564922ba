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
  rows.push([name, ms(measured), ms(baseline), `${ratio.toFixed(2)}x`, `${limit}x`, ratio <= limit ? "within" : "over"]);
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

function timeReference(name, measured, note) {
  if (measured === undefined) return;
  rows.push([`  (${name})`, ms(measured), "", "", "", note]);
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
    console.log(row.map((cell, column) => String(cell).padEnd(widths[column])).join("  ").trimEnd());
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
    reference(`${label}, SQL bridge in this process`, medians.get(`${statement}/sql_bridge`), medians.get(`${statement}/sqlite_c_api`), "reference, no limit");
  }
  // What a call costs beyond its statement, each way.
  for (const way of ["sqlite_c_api", "sql_bridge", "bridge_cli"]) {
    const value = medians.get(`select_one/${way}`);
    if (value !== undefined) rows.push([`  (SELECT 1, ${way.replaceAll("_", " ")})`, ms(value), "", "", "", "reference, cost per call"]);
  }
} else {
  rows.push(["SQL statements", "not measured", "", "", "", "missing"]);
  missing++;
}

if (webViewFile && existsSync(webViewFile)) {
  const web = JSON.parse(readFileSync(webViewFile, "utf8"));
  ratioTarget("bridge round trip, plugin:sql|select of SELECT 1", median(web.round_trip_ms.host), median(web.round_trip_ms.floor), 1.5);
  ratioTarget("start-up to the first frame after load", median(web.startup_ms.host), median(web.startup_ms.floor), 1.3);
  marginTarget("resident memory at idle, the program's own process", median(web.resident_kib.host), median(web.resident_kib.floor), 20);
  reference("floor without WebDriver: round trip", median(web.round_trip_ms.floor_standalone), median(web.round_trip_ms.floor), "vs the floor under WebDriver");
  reference("floor without WebDriver: start-up", median(web.startup_ms.floor_standalone), median(web.startup_ms.floor), "vs the floor under WebDriver");
  const late = median(web.startup_ms.host_load_to_script);
  if (late !== undefined) {
    rows.push(["  (host start-up: frame asked for after load by)", ms(late), "", "", "", "reference"]);
  }
} else {
  rows.push(["web view", "not measured", "", "", "", "missing"]);
  missing++;
}

// Only a run that measured the library names its results.
if (libraryFile !== undefined) {
  const library = existsSync(libraryFile) ? JSON.parse(readFileSync(libraryFile, "utf8")) : undefined;
  const count = (library?.projects ?? 1000).toLocaleString("en");
  timeTarget(`library with ${count} projects: mount to the painted frame`, median(library?.mount_ms ?? []), 150);
  timeTarget(`library with ${count} projects: search keystroke to the painted frame`, median(library?.keystroke_ms ?? []), 16);
  if (library !== undefined) {
    timeReference("mount: the screen shown, before its loads", median(library.mount_screen_shown_ms), "reference");
    timeReference("mount: every card in the DOM", median(library.mount_cards_in_dom_ms), "reference, loads and Vue");
    timeReference("the same cards drawn from held data, no loads", median(library.render_ms), "reference, render alone");
    timeReference("render from held data: every card in the DOM", median(library.render_cards_in_dom_ms), "reference, Vue alone");
    timeReference(`select of all ${count} projects through the bridge`, median(library.projects_select_ms), "reference");
    timeReference("keystroke: its event and Vue's patch", median(library.keystroke_update_ms), "reference");
    timeReference("keystroke: style, layout and paint of its frame", median(library.keystroke_frame_work_ms), "reference");
    timeReference("the same edit of a focused field on the floor's bare page", median(library.bare_field_edit_ms ?? []), "reference, the web view's own share");
  }
}

print();
process.exit(missing ? 1 : 0);
