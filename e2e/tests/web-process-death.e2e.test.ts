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
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { kDatabase, startApp, type App } from "../support/app";
import { kDefaultCategoryNames } from "../support/default-categories";
import type { Desktop } from "../support/desktop";
import { startAppOnOwnDisplay, type OnOwnDisplay } from "../support/own-display";
import { programsOn, webProcessesOf } from "../support/program-processes";
import { waitFor } from "../support/programs.mjs";
import { createKeptTable, whileASaveWaits } from "../support/slow-disk";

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
    async () => ((await categoryCount(app)) === kDefaultCategoryNames.length ? true : undefined),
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
    await createKeptTable(app);
    await app.invoke("plugin:sql|execute", { db: kDatabase, query: "DELETE FROM categories", values: [] });
    const [program] = programsOn(app.dataHome);
    // The save goes on once the lock is let go, with nobody left to take its answer.
    await whileASaveWaits(app, () => killWebProcesses(program!));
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
  let run: OnOwnDisplay;
  let app: App;
  let desktop: Desktop;
  beforeAll(async () => {
    run = await startAppOnOwnDisplay();
    ({ app, desktop } = run);
  });
  afterAll(async () => {
    await run?.close();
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
