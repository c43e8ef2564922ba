// A backup moved over the database while the window runs, as a file
// manager's "replace" does: the next save fails with the host's text in the
// page's failed-call notice, and the backup opens whole at the next start,
// with none of the replaced file's log replayed into it.
import { copyFile, readFile, readdir, rename, stat, writeFile } from "node:fs/promises";
import path from "node:path";
import { By, until } from "selenium-webdriver";
import { afterEach, describe, expect, it } from "vitest";
import { startApp, type App } from "../support/app";
import {
  button,
  find,
  kWaitMs,
  seedProjects,
  typeInto,
  waitForSchema,
  waitForText,
  type SeedProject,
} from "./flows/flowSupport";

const kBackupProjects = 300;
const kLaterProjects = 1_500;

function projects(prefix: string, count: number): SeedProject[] {
  return Array.from({ length: count }, (_, at) => ({ name: `${prefix} ${at + 1}` }));
}

// The database file a first run left: the library with its backup's projects.
async function makeBackup(): Promise<Buffer> {
  const first = await startApp();
  try {
    await waitForSchema(first);
    await seedProjects(first, projects("Backed up", kBackupProjects));
    await first.stop();
    expect(await readdir(first.appFolder)).not.toContain("tarnwick.db-wal");
    return await readFile(path.join(first.appFolder, "tarnwick.db"));
  } finally {
    await first.close();
  }
}

// The database and whatever the run left beside it.
async function copyDatabaseFiles(from: string, to: string): Promise<void> {
  for (const name of await readdir(from)) {
    if (name.startsWith("tarnwick.db")) await copyFile(path.join(from, name), path.join(to, name));
  }
}

describe("a backup moved over the database while the window runs", () => {
  const apps: App[] = [];

  afterEach(async () => {
    for (const app of apps.splice(0)) await app.close();
  });

  it("refuses the next save with the host's text, and the backup opens whole at the next start", async () => {
    const backup = await makeBackup();

    const running = await startApp({
      prepareAppFolder: (folder) => writeFile(path.join(folder, "tarnwick.db"), backup),
    });
    apps.push(running);
    await waitForSchema(running);
    // Enough to fill the write-ahead log with pages the backup does not have.
    for (let from = 0; from < kLaterProjects; from += 300) {
      await seedProjects(running, projects(`Later ${from}`, 300));
    }
    const database = path.join(running.appFolder, "tarnwick.db");
    const backupFile = path.join(running.home, "backup.db");
    await writeFile(backupFile, backup);
    await rename(backupFile, database);

    const { driver } = running;
    await (await button(driver, "New Project")).click();
    const dialog = await find(driver, ".modal-backdrop .modal-panel");
    await typeInto(await dialog.findElement(By.css('input[placeholder="Name"]')), "Saved after the move");
    await (await button(driver, "Create Project", ".modal-actions")).click();

    const text =
      `database file ${database} was moved, replaced or deleted while the program ran: ` +
      "nothing was written; restart the program to open the database at that path";
    const notice = await driver.wait(until.elementLocated(By.css("[role=alert]")), kWaitMs);
    await driver.wait(until.elementTextContains(notice, text), kWaitMs);
    expect(await notice.findElement(By.css("h1")).getText()).toBe("The database could not be read or changed.");

    await running.stop();
    // No log with frames of the replaced file is left beside the backup.
    const logs = (await readdir(running.appFolder)).filter((name) => name.endsWith("-wal"));
    const logSizes = await Promise.all(logs.map(async (name) => (await stat(path.join(running.appFolder, name))).size));
    expect(logSizes.filter((size) => size > 0)).toEqual([]);
    expect(await readFile(database)).toEqual(backup);

    const next = await startApp({ prepareAppFolder: (folder) => copyDatabaseFiles(running.appFolder, folder) });
    apps.push(next);
    expect(await next.dbQuery("PRAGMA integrity_check")).toEqual([{ integrity_check: "ok" }]);
    await waitForSchema(next);
    expect(await next.dbQuery("SELECT COUNT(*) AS count FROM projects")).toEqual([{ count: kBackupProjects }]);
    const hero = await find(next.driver, ".tarn-hero p:not(.eyebrow)");
    await waitForText(next.driver, hero, `${kBackupProjects} projects across 1 categories`);
  });
});
