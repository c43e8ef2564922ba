// The program's processes as the system shows them: the window's process of
// a run, whether it shows a window, its web processes, and a statement sent
// from the page that is known to have reached its pool.
import { spawnSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { expect, inject } from "vitest";
import type { App } from "./app";

// The processes whose entries under /proc pass the test; one that ends
// meanwhile, or is not ours to read, does not.
function processesWhere(test: (entry: string) => boolean): number[] {
  return readdirSync("/proc")
    .filter((entry) => {
      if (!/^\d+$/.test(entry)) return false;
      try {
        return test(entry);
      } catch {
        return false;
      }
    })
    .map(Number);
}

// The program's processes that run on dataHome (a process that has ended
// and is not yet reaped has no command line left).
export function programsOn(dataHome: string): number[] {
  return processesWhere(
    (entry) =>
      readFileSync(`/proc/${entry}/cmdline`, "utf8").includes("tarnwick-e2e-host") &&
      readFileSync(`/proc/${entry}/environ`, "utf8").split("\0").includes(`XDG_DATA_HOME=${dataHome}`),
  );
}

// The WebKitWebProcess children of the program's process.
export function webProcessesOf(program: number): number[] {
  return processesWhere((entry) => {
    const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
    const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    return parent === program && readFileSync(`/proc/${entry}/cmdline`, "utf8").includes("WebKitWebProcess");
  });
}

// Whether the program's process shows a window on the display (the run's
// shared one when not given).
export function windowShown(pid: number, display: string = inject("display")): boolean {
  const search = spawnSync("xdotool", ["search", "--onlyvisible", "--pid", String(pid)], {
    encoding: "utf8",
    env: { ...process.env, DISPLAY: display },
  });
  return search.stdout.trim() !== "";
}

// True while some connection holds the database's write lock.
export function writeLockHeld(database: string): boolean {
  const probe = spawnSync("sqlite3", [database, "BEGIN IMMEDIATE; ROLLBACK;"], { encoding: "utf8" });
  return probe.status !== 0 && probe.stderr.includes("database is locked");
}

// Sends a statement from the page without waiting for its answer, then a
// call that is answered: the page's calls reach the bridge in order, so
// the statement is with its pool once that answer is in.
export async function sendStatement(app: App, query: string): Promise<void> {
  await app.driver.executeScript(
    `window.__TARNWICK_BRIDGE__.invoke("plugin:sql|execute",
       { db: "sqlite:tarnwick.db", query: arguments[0], values: [] }).catch(() => {});`,
    query,
  );
  expect(
    await app.invoke("plugin:sql|select", { db: "sqlite:tarnwick.db", query: "SELECT 1 AS one", values: [] }),
  ).toEqual({
    ok: [{ one: 1 }],
  });
}
