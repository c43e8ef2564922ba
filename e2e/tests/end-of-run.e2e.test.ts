// Closing the main window ends the run: nothing holds it back, and the SQL
// bridge closes its connections on the way out, even under a statement that
// would never end by itself.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../support/app";
import { programsOn, sendStatement, windowShown, writeLockHeld } from "../support/program-processes";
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

// A write that never ends by itself; it holds the write lock from its first
// step, which tells another connection that it runs.
const kNeverEnds =
  "INSERT INTO kept WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

// A save that, once it has the lock, still has work of its own to do (ten
// thousand rows counted), where an interrupt would stop it.
const kSlowSave =
  "INSERT INTO kept WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 10000) " +
  "SELECT 'saved' FROM (SELECT count(*) FROM c)";

describe("the end of the run while a statement runs", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("ends the program soon after the grace when the window is closed", async () => {
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "CREATE TABLE kept (value TEXT)",
      values: [],
    });
    expect(programsOn(app.dataHome)).toHaveLength(1);
    await sendStatement(app, kNeverEnds);
    const database = path.join(app.appFolder, "tarnwick.db");
    await waitFor("the statement to run", async () => (writeLockHeld(database) ? true : undefined), 15_000);

    const [program] = programsOn(app.dataHome);
    expect(windowShown(program!)).toBe(true);
    const closed = Date.now();
    // Answered only once the program has ended.
    const closing = app.driver.close().catch(() => {});
    // The window goes at once, while the statement still has its grace.
    await waitFor("the window to go", async () => (windowShown(program!) ? undefined : true), 20_000);
    console.log(`the window went ${Date.now() - closed} ms after it was closed`);
    expect(programsOn(app.dataHome)).toEqual([program]);
    // A hang guard, not a speed test: the grace is 5 s.
    const ended = async () => (programsOn(app.dataHome).length === 0 ? true : undefined);
    await waitFor("the program to end", ended, 20_000);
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
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "CREATE TABLE kept (value TEXT)",
      values: [],
    });
    // Another connection holding the write lock stands for the slow disk.
    const database = path.join(app.appFolder, "tarnwick.db");
    const slowDisk = spawn("sqlite3", [database], { stdio: ["pipe", "ignore", "ignore"] });
    try {
      // It waits out the probe below, which takes the lock for a moment too.
      slowDisk.stdin.write(".timeout 10000\nBEGIN IMMEDIATE;\n");
      await waitFor("the slow disk to hold the lock", async () => (writeLockHeld(database) ? true : undefined), 15_000);
      await sendStatement(app, kSlowSave);

      const [program] = programsOn(app.dataHome);
      // Answered only once the program has ended.
      const closing = app.driver.close().catch(() => {});
      await waitFor("the window to go", async () => (windowShown(program!) ? undefined : true), 20_000);
      // The disk takes a second more.
      await new Promise((resolve) => setTimeout(resolve, 1_000));
      slowDisk.stdin.end("ROLLBACK;\n.quit\n");
      const ended = async () => (programsOn(app.dataHome).length === 0 ? true : undefined);
      await waitFor("the program to end", ended, 20_000);
      await closing;
    } finally {
      slowDisk.kill();
    }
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
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "CREATE TABLE kept (value TEXT)",
      values: [],
    });
    const database = path.join(app.appFolder, "tarnwick.db");
    const slowDisk = spawn("sqlite3", [database], { stdio: ["pipe", "ignore", "ignore"] });
    try {
      slowDisk.stdin.write(".timeout 10000\nBEGIN IMMEDIATE;\n");
      await waitFor("the slow disk to hold the lock", async () => (writeLockHeld(database) ? true : undefined), 15_000);
      await sendStatement(app, kSlowSave);

      const [program] = programsOn(app.dataHome);
      process.kill(program!, signal);
      await waitFor("the window to go", async () => (windowShown(program!) ? undefined : true), 20_000);
      // The save still has its grace.
      expect(programsOn(app.dataHome)).toEqual([program]);
      slowDisk.stdin.end("ROLLBACK;\n.quit\n");
      const ended = async () => (programsOn(app.dataHome).length === 0 ? true : undefined);
      await waitFor("the program to end", ended, 20_000);
    } finally {
      slowDisk.kill();
    }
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
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "CREATE TABLE kept (value TEXT)",
      values: [],
    });
    await sendStatement(app, kNeverEnds);
    const database = path.join(app.appFolder, "tarnwick.db");
    await waitFor("the statement to run", async () => (writeLockHeld(database) ? true : undefined), 15_000);

    const [program] = programsOn(app.dataHome);
    process.kill(program!, "SIGTERM");
    await waitFor("the window to go", async () => (windowShown(program!) ? undefined : true), 20_000);
    expect(programsOn(app.dataHome)).toEqual([program]);
    process.kill(program!, "SIGINT");
    const ended = async () => (programsOn(app.dataHome).length === 0 ? true : undefined);
    await waitFor("the program to end", ended, 20_000);
    // Status 0 would mean that the grace ran out instead.
    expect(await waitFor("the exit status", () => app.exitStatus(), 10_000)).toBe(128 + 2);
    expect(await app.dbQuery("SELECT name FROM sqlite_master WHERE name = 'kept'")).toEqual([{ name: "kept" }]);
  });
});
