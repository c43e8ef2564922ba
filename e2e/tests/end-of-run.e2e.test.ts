// Closing the main window ends the run: nothing holds it back, and the SQL
// bridge closes its connections on the way out, even under a statement that
// would never end by itself.
import { existsSync } from "node:fs";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../support/app";
import { programsOn, sendStatement, windowShown, writeLockHeld } from "../support/program-processes";
import { waitFor } from "../support/programs.mjs";
import { createKeptTable, databaseOf, whileASaveWaits } from "../support/slow-disk";

describe("the end of the run", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("closes the database when the window is closed", async () => {
    await createKeptTable(app);
    // SQLite removes the write-ahead log when the last connection closes.
    const log = path.join(app.appFolder, "tarnwick.db-wal");
    expect(existsSync(log)).toBe(true);

    await app.driver.close();
    await waitFor("the database to be closed", async () => (existsSync(log) ? undefined : true), 15_000);
    expect(await app.dbQuery("SELECT name FROM sqlite_master WHERE name = 'kept'")).toEqual([{ name: "kept" }]);
  });
});

// A write that never ends by itself; it holds the write lock from its first
// step, which tells another connection that it runs.
const kNeverEnds =
  "INSERT INTO kept WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

// Sends kNeverEnds from the page and waits for it to run.
async function startNeverEnding(app: App): Promise<void> {
  await sendStatement(app, kNeverEnds);
  const database = databaseOf(app);
  await waitFor("the statement to run", async () => (writeLockHeld(database) ? true : undefined), 15_000);
}

const waitForTheWindowToGo = (program: number) =>
  waitFor("the window to go", async () => (windowShown(program) ? undefined : true), 20_000);

// A hang guard, not a speed test: the grace is 5 s.
const waitForTheProgramToEnd = (app: App) =>
  waitFor("the program to end", async () => (programsOn(app.dataHome).length === 0 ? true : undefined), 20_000);

describe("the end of the run while a statement runs", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("ends the program soon after the grace when the window is closed", async () => {
    await createKeptTable(app);
    expect(programsOn(app.dataHome)).toHaveLength(1);
    await startNeverEnding(app);

    const [program] = programsOn(app.dataHome);
    expect(windowShown(program!)).toBe(true);
    const closed = Date.now();
    // Answered only once the program has ended.
    const closing = app.driver.close().catch(() => {});
    // The window goes at once, while the statement still has its grace.
    await waitForTheWindowToGo(program!);
    console.log(`the window went ${Date.now() - closed} ms after it was closed`);
    expect(programsOn(app.dataHome)).toEqual([program]);
    await waitForTheProgramToEnd(app);
    await closing;
    console.log(`the program ended ${Date.now() - closed} ms after the window was closed`);
    expect(existsSync(path.join(app.appFolder, "tarnwick.db-wal"))).toBe(false);
    expect(await app.dbQuery("SELECT name FROM sqlite_master WHERE name = 'kept'")).toEqual([{ name: "kept" }]);
    expect(await app.dbQuery("SELECT count(*) AS rows FROM kept")).toEqual([{ rows: 0 }]);
  });
});

describe("the end of the run while a save waits for a slow disk", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("keeps the save", async () => {
    await createKeptTable(app);
    const { closing } = await whileASaveWaits(app, async () => {
      const [program] = programsOn(app.dataHome);
      // Answered only once the program has ended.
      const closing = app.driver.close().catch(() => {});
      await waitForTheWindowToGo(program!);
      // The disk takes a second more.
      await new Promise((resolve) => setTimeout(resolve, 1_000));
      return { closing };
    });
    await waitForTheProgramToEnd(app);
    await closing;
    expect(await app.dbQuery("SELECT value FROM kept")).toEqual([{ value: "saved" }]);
  });
});

// A logout's SIGTERM, Ctrl+C's SIGINT and a session manager's SIGHUP end
// the run as closing the window does.
describe.each(["SIGTERM", "SIGINT", "SIGHUP"] as const)("%s while a save waits for a slow disk", (signal) => {
  let app: App;
  beforeAll(async () => {
    app = await startApp({ recordExitStatus: true });
  });
  afterAll(async () => {
    await app?.close();
  });

  it("takes the window away, keeps the save, folds the log and ends with status 0", async () => {
    await createKeptTable(app);
    await whileASaveWaits(app, async () => {
      const [program] = programsOn(app.dataHome);
      process.kill(program!, signal);
      await waitForTheWindowToGo(program!);
      // The save still has its grace.
      expect(programsOn(app.dataHome)).toEqual([program]);
    });
    await waitForTheProgramToEnd(app);
    expect(await waitFor("the exit status", () => app.exitStatus(), 10_000)).toBe(0);
    expect(existsSync(path.join(app.appFolder, "tarnwick.db-wal"))).toBe(false);
    expect(await app.dbQuery("SELECT value FROM kept")).toEqual([{ value: "saved" }]);
  });
});

describe("a second signal during the grace", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp({ recordExitStatus: true });
  });
  afterAll(async () => {
    await app?.close();
  });

  it("ends the program at once, by that signal", async () => {
    await createKeptTable(app);
    await startNeverEnding(app);

    const [program] = programsOn(app.dataHome);
    process.kill(program!, "SIGTERM");
    await waitForTheWindowToGo(program!);
    expect(programsOn(app.dataHome)).toEqual([program]);
    process.kill(program!, "SIGINT");
    await waitForTheProgramToEnd(app);
    // Status 0 would mean that the grace ran out instead.
    expect(await waitFor("the exit status", () => app.exitStatus(), 10_000)).toBe(128 + 2);
    expect(await app.dbQuery("SELECT name FROM sqlite_master WHERE name = 'kept'")).toEqual([{ name: "kept" }]);
  });
});

// A logout sends SIGHUP right after its SIGTERM, which may come once the
// SIGTERM has been handled: the same request, which must not cut the grace
// short.
describe("a logout's SIGTERM and SIGHUP while a save waits for a slow disk", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp({ recordExitStatus: true });
  });
  afterAll(async () => {
    await app?.close();
  });

  it("keeps the save and ends with status 0", async () => {
    await createKeptTable(app);
    await whileASaveWaits(app, async () => {
      const [program] = programsOn(app.dataHome);
      process.kill(program!, "SIGTERM");
      await waitForTheWindowToGo(program!);
      process.kill(program!, "SIGHUP");
      expect(programsOn(app.dataHome)).toEqual([program]);
    });
    await waitForTheProgramToEnd(app);
    expect(await waitFor("the exit status", () => app.exitStatus(), 10_000)).toBe(0);
    expect(await app.dbQuery("SELECT value FROM kept")).toEqual([{ value: "saved" }]);
  });
});
