// Closing the main window ends the run: nothing holds it back, and the SQL
// bridge closes its connections on the way out, even under a statement that
// would never end by itself.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../support/app";
import { waitFor } from "../support/programs.mjs";

describe("the end of the run", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("closes the database when the window is closed", async () => {
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "CREATE TABLE kept (value TEXT)",
      values: [],
    });
    // SQLite removes the write-ahead log when the last connection closes.
    const log = path.join(app.appFolder, "tarnwick.db-wal");
    expect(existsSync(log)).toBe(true);

    await app.driver.close();
    await waitFor("the database to be closed", async () => (existsSync(log) ? undefined : true), 15_000);
    expect(await app.dbQuery("SELECT name FROM sqlite_master WHERE name = 'kept'")).toEqual([{ name: "kept" }]);
  });
});

const kNeverEnds = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

// The program's processes that run on dataHome (a process that has ended
// and is not yet reaped has no command line left).
function programsOn(dataHome: string): number[] {
  const found: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, "utf8");
      if (!command.includes("tarnwick-e2e-host")) continue;
      const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (environment.includes(`XDG_DATA_HOME=${dataHome}`)) found.push(Number(entry));
    } catch {
      // Gone meanwhile, or not ours to read.
    }
  }
  return found;
}

describe("the end of the run while a statement runs", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("ends the program when the window is closed", async () => {
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "CREATE TABLE kept (value TEXT)",
      values: [],
    });
    expect(programsOn(app.dataHome)).toHaveLength(1);
    // Sent without waiting for its answer, which would never come.
    await app.driver.executeScript(
      `window.__TARNWICK_BRIDGE__.invoke("plugin:sql|select",
         { db: "sqlite:tarnwick.db", query: arguments[0], values: [] }).catch(() => {});`,
      kNeverEnds,
    );
    await new Promise((resolve) => setTimeout(resolve, 300));

    const closed = Date.now();
    await app.driver.close();
    // A hang guard, not a speed test.
    const ended = async () => (programsOn(app.dataHome).length === 0 ? true : undefined);
    await waitFor("the program to end", ended, 10_000);
    console.log(`the program ended ${Date.now() - closed} ms after the window was closed`);
    expect(existsSync(path.join(app.appFolder, "tarnwick.db-wal"))).toBe(false);
    expect(await app.dbQuery("SELECT name FROM sqlite_master WHERE name = 'kept'")).toEqual([{ name: "kept" }]);
  });
});
