// Failed calls in the real web view. A database file the host cannot read:
// the page says so with the host's text in place of the library, the
// program's standard error carries the same failure, and the file is as it
// was after the run. A yes/no question that fails is shown the same way.
import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdir, mkdtemp, readFile, readdir, rm, stat, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { By, until } from "selenium-webdriver";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { bridgeCli, kDatabase, kIdentifier, startApp, type App } from "../support/app";
import { waitFor } from "../support/programs.mjs";
import { button, find, kWaitMs, openFresh, seedProject, waitForSchema } from "./flows/flowSupport";

// A database of many pages, made by a run of the bridge CLI of its own.
async function manyPageDatabase(): Promise<Buffer> {
  const root = await mkdtemp(path.join(os.tmpdir(), "tarnwick-e2e-db-"));
  try {
    const statements = [
      "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,description TEXT)",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200) INSERT INTO projects (name,description) SELECT 'Project ' || i, printf('%.300c', 'x') FROM n",
    ];
    const requests = [
      { id: 1, cmd: "plugin:sql|load", args: { db: kDatabase } },
      ...statements.map((query, at) => ({
        id: at + 2,
        cmd: "plugin:sql|execute",
        args: { db: kDatabase, query, values: [] },
      })),
    ];
    const child = spawn(bridgeCli, [], {
      env: { ...process.env, XDG_DATA_HOME: root },
      stdio: ["pipe", "pipe", "inherit"],
    });
    let answers = "";
    child.stdout.on("data", (chunk: Buffer) => (answers += chunk.toString()));
    child.stdin.end(requests.map((request) => `${JSON.stringify(request)}\n`).join(""));
    await new Promise((resolve, reject) => {
      child.once("error", reject);
      child.once("close", resolve);
    });
    expect(answers).not.toContain('"err"');
    return await readFile(path.join(root, kIdentifier, "tarnwick.db"));
  } finally {
    await rm(root, { recursive: true, force: true });
  }
}

type Fixture = "random bytes" | "a third of a database" | "a directory";

let wholeDatabase: Buffer;

beforeAll(async () => {
  wholeDatabase = await manyPageDatabase();
});

async function placeDatabase(folder: string, fixture: Fixture): Promise<void> {
  const file = path.join(folder, "tarnwick.db");
  switch (fixture) {
    case "random bytes":
      return writeFile(file, randomBytes(3 * 4096));
    case "a third of a database":
      return writeFile(file, wholeDatabase.subarray(0, Math.floor(wholeDatabase.length / 3)));
    case "a directory":
      return mkdir(file);
  }
}

async function onDisk(folder: string): Promise<Buffer | string[]> {
  const file = path.join(folder, "tarnwick.db");
  return (await stat(file)).isDirectory() ? readdir(file) : readFile(file);
}

describe("a database file the host cannot read", () => {
  let app: App | undefined;

  afterEach(async () => {
    await app?.close();
    app = undefined;
  });

  it.each<[Fixture, string, string]>([
    ["random bytes", "plugin:sql|execute", "error returned from database: (code: 26) file is not a database"],
    [
      "a third of a database",
      "plugin:sql|execute",
      "error returned from database: (code: 11) database disk image is malformed",
    ],
    ["a directory", "plugin:sql|load", "error returned from database: (code: 14) unable to open database file"],
  ])(
    "%s: the window shows the host's text, standard error has it, the file is kept",
    async (fixture, command, text) => {
      let before: Buffer | string[] = [];
      app = await startApp({
        prepareAppFolder: async (folder) => {
          await placeDatabase(folder, fixture);
          before = await onDisk(folder);
        },
      });
      const { driver } = app;

      const notice = await driver.wait(until.elementLocated(By.css("[role=alert]")), kWaitMs);
      await driver.wait(until.elementTextContains(notice, text), kWaitMs);
      expect(await notice.findElement(By.css("h1")).getText()).toMatch(/^The database could not be read/);
      expect(await driver.findElement(By.css("main.main")).isDisplayed()).toBe(false);

      const line = `tarnwick: ${command} failed: ${text}\n`;
      await waitFor(
        "the failure on standard error",
        async () => (app!.output().includes(line) ? true : undefined),
        kWaitMs,
      );

      await app.stop();
      expect(await onDisk(app.appFolder)).toEqual(before);
    },
  );
});

describe("a yes/no question whose answer cannot reach the page", () => {
  let app: App | undefined;

  afterEach(async () => {
    await app?.close();
    app = undefined;
  });

  it("is shown in place of the screen, and the project is kept", async () => {
    app = await startApp({ replyFaults: { "plugin:dialog|confirm": "script_value" } });
    const { driver } = app;
    await waitForSchema(app);
    const id = await seedProject(app, { name: "Amp" });
    await openFresh(driver, `/projects/${id}`);
    await find(driver, ".page-header h1");
    await app.addDialogAnswers(true);
    await (await button(driver, "Delete")).click();

    const notice = await driver.wait(until.elementLocated(By.css("[role=alert]")), kWaitMs);
    const text = "the answer could not be sent to the page: its text could not be made into a script value";
    await driver.wait(until.elementTextContains(notice, text), kWaitMs);
    expect(await notice.findElement(By.css("h1")).getText()).toBe("The question could not be asked.");
    expect(await app.askedQuestions()).toEqual(["Delete Amp?"]);
    expect(await app.dbQuery("SELECT name FROM projects WHERE id = ?", [id])).toEqual([{ name: "Amp" }]);
    expect(await driver.executeScript("return window.location.hash;")).toBe(`#/projects/${id}`);
  });
});
