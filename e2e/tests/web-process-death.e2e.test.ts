// The page's web process killed under the real window, as the kernel's
// out-of-memory killer or a user's kill would: the window loads the page
// again, a statement that was running finishes and its answer goes nowhere
// without a fault, and a page that dies again soon after is left stopped
// until F5 loads it again.
//
// WebKitWebDriver ends its session when the page's web process dies (and
// closes the window when asked anything after that), so once a web process
// has been killed nothing here goes through WebDriver: the page's own start
// shows that it runs again, as it puts the default categories back into a
// database that lacks them.
import { spawn } from "node:child_process";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type App } from "../support/app";
import { Desktop } from "../support/desktop";
import { programsOn, sendStatement, webProcessesOf, writeLockHeld } from "../support/program-processes";
import { startXvfb, waitFor, type VirtualDisplay } from "../support/programs.mjs";

// A save that waits for the lock and then has work of its own to do.
const kSlowSave =
  "INSERT INTO kept WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 10000) " +
  "SELECT 'saved' FROM (SELECT count(*) FROM c)";

const kDefaultCategories = 8;

// Kills the window's web processes and waits for the window's process to
// start another: answers the new one's process id.
async function killWebProcesses(program: number): Promise<number> {
  const killed = await waitFor(
    "a web process",
    async () => {
      const found = webProcessesOf(program);
      return found.length ? found : undefined;
    },
    15_000,
  );
  for (const pid of killed) process.kill(pid, "SIGKILL");
  return waitFor(
    "another web process",
    async () => webProcessesOf(program).find((pid) => !killed.includes(pid)),
    15_000,
  );
}

const categoryCount = async (app: App) => Number((await app.dbQuery("SELECT count(*) AS n FROM categories"))[0]!.n);

// The page's start has run: the categories are back.
const waitForThePageToStart = (app: App) =>
  waitFor(
    "the page to start again",
    async () => ((await categoryCount(app)) === kDefaultCategories ? true : undefined),
    30_000,
  );

describe("a web process that dies once", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it("is replaced by the page as at start, and the save that ran meanwhile is kept without a fault", async () => {
    await waitForThePageToStart(app);
    await app.invoke("plugin:sql|load", { db: "sqlite:tarnwick.db" });
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:tarnwick.db",
      query: "CREATE TABLE kept (value TEXT)",
      values: [],
    });
    await app.invoke("plugin:sql|execute", { db: "sqlite:tarnwick.db", query: "DELETE FROM categories", values: [] });
    const database = path.join(app.appFolder, "tarnwick.db");
    const slowDisk = spawn("sqlite3", [database], { stdio: ["pipe", "ignore", "ignore"] });
    const [program] = programsOn(app.dataHome);
    try {
      slowDisk.stdin.write(".timeout 10000\nBEGIN IMMEDIATE;\n");
      await waitFor("the slow disk to hold the lock", async () => (writeLockHeld(database) ? true : undefined), 15_000);
      await sendStatement(app, kSlowSave);
      await killWebProcesses(program!);
    } finally {
      // The save goes on now, with nobody left to take its answer.
      slowDisk.stdin.end("ROLLBACK;\n.quit\n");
    }
    await waitForThePageToStart(app);
    await waitFor(
      "the save",
      async () => ((await app.dbQuery("SELECT value FROM kept")).length ? true : undefined),
      15_000,
    );
    expect(await app.dbQuery("SELECT value FROM kept")).toEqual([{ value: "saved" }]);
    expect(programsOn(app.dataHome)).toEqual([program]);
    expect(app.output()).toContain("tarnwick: the page's web process ended unexpectedly; the page is loaded again");
    expect(app.output()).not.toContain(" failed: ");
  });
});

describe("a web process that dies again soon after", () => {
  let display: VirtualDisplay;
  let app: App;
  let desktop: Desktop;
  beforeAll(async () => {
    display = await startXvfb();
    app = await startApp({ display: display.display });
    desktop = new Desktop(display.display);
    await desktop.focusWindow("Tarnwick");
  });
  afterAll(async () => {
    await app?.close();
    await display?.stop();
  });

  it("is left stopped with its notice, and F5 loads the page again", async () => {
    const [program] = programsOn(app.dataHome);
    await waitForThePageToStart(app);
    await app.dbQuery("DELETE FROM categories");
    await killWebProcesses(program!);
    await waitForThePageToStart(app);

    await app.dbQuery("DELETE FROM categories");
    await killWebProcesses(program!);
    await waitFor(
      "the page to be left stopped",
      async () =>
        app.output().includes("again soon after it was loaded again; it is left stopped") ? true : undefined,
      15_000,
    );

    await desktop.press("F5");
    await waitForThePageToStart(app);
    expect(programsOn(app.dataHome)).toEqual([program]);
  });
});
