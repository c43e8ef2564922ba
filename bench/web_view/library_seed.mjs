// A library of projects for the library-screen benchmark, written through
// the page's own bridge before the screen is timed: 100, then 1,000, then
// 10,000, each size the one before with more projects added. Every project
// has a status the screen's default filter ("Active") shows, so the default
// view draws all of them; names, categories and progress vary so that the
// search field has something to narrow.
import { projectsInsert } from "../../e2e/support/projectRows.mjs";

export const kProjectCounts = [100, 1_000, 10_000];

// The program's eight default categories and four more of the user's own.
export const kCategories = [
  "Website / Brand",
  "Hardware / Mods",
  "Apps / Tools",
  "Music / Guitars",
  "Game Dev",
  "Art / Visual Identity",
  "Automation",
  "Media",
  "Garden",
  "Woodwork",
  "Photography",
  "Home Lab",
];
// The statuses that count as not archived, which "Active" keeps.
const kShownStatuses = ["Idea", "Active", "Paused"];
const kPriorities = ["Low", "Normal", "High"];
const kAdjectives = [
  "Amber",
  "Quiet",
  "Copper",
  "Northern",
  "Little",
  "Broken",
  "Velvet",
  "Rapid",
  "Hollow",
  "Bright",
  "Salt",
  "Iron",
];
const kNouns = [
  "Lamp",
  "Pedal",
  "Engine",
  "Garden",
  "Atlas",
  "Radio",
  "Cabinet",
  "Sketch",
  "Tracker",
  "Bench",
  "Kite",
  "Loom",
  "Shelf",
];

const kRowsPerStatement = 100;

function projectRow(index) {
  const adjective = kAdjectives[index % kAdjectives.length];
  const noun = kNouns[Math.floor(index / kAdjectives.length) % kNouns.length];
  // One distinct minute each, so the screen's ORDER BY updated_at has no ties.
  const stamp = new Date(Date.UTC(2025, 0, 1) + index * 60_000).toISOString().replace("T", " ").slice(0, 19);
  return {
    name: `${adjective} ${noun} ${index + 1}`,
    description:
      index % 7 === 0 ? "" : `Notes on the ${adjective.toLowerCase()} ${noun.toLowerCase()}, step ${index % 9}.`,
    category: kCategories[index % kCategories.length],
    status: kShownStatuses[index % kShownStatuses.length],
    priority: kPriorities[index % kPriorities.length],
    progress: (index * 37) % 101,
    cover_image_path: "",
    created_at: stamp,
    updated_at: stamp,
  };
}

// The statements that write projects `from` up to `to` (not included) in a
// few multi-row inserts; the first batch also adds the extra categories.
export function seedStatements(from, to) {
  const statements =
    from > 0
      ? []
      : kCategories.map((name) => ({
          query: "INSERT OR IGNORE INTO categories (name) VALUES (?)",
          values: [name],
        }));
  for (let first = from; first < to; first += kRowsPerStatement) {
    const rows = [];
    for (let index = first; index < Math.min(first + kRowsPerStatement, to); index++) rows.push(projectRow(index));
    statements.push(projectsInsert(rows));
  }
  return statements;
}
