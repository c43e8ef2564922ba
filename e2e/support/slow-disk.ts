// A save held back as a slow disk would hold it: another connection takes
// the database's write lock first, so the page's save waits for it, and has
// work of its own left once it gets it.
import { spawn } from "node:child_process";
import path from "node:path";
import { kDatabase, type App } from "./app";
import { sendStatement, writeLockHeld } from "./program-processes";
import { waitFor } from "./programs.mjs";

// A save into `kept` that, once it has the lock, still has work of its own
// to do (ten thousand rows counted), where an interrupt would stop it.
const kSlowSave =
  "INSERT INTO kept WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 10000) " +
  "SELECT 'saved' FROM (SELECT count(*) FROM c)";

// Opens the program's database from the page and makes the table `kept`
// that the saves go into.
export async function createKeptTable(app: App): Promise<void> {
  await app.invoke("plugin:sql|load", { db: kDatabase });
  await app.invoke("plugin:sql|execute", { db: kDatabase, query: "CREATE TABLE kept (value TEXT)", values: [] });
}

// The program's database file.
export const databaseOf = (app: App) => path.join(app.appFolder, "tarnwick.db");

// Sends a save from the page while another connection holds the database's
// write lock, runs meanwhile with the save waiting, and lets go of the lock
// after it, however it ends.
export async function whileASaveWaits<T>(app: App, meanwhile: () => Promise<T>): Promise<T> {
  const database = databaseOf(app);
  const slowDisk = spawn("sqlite3", [database], { stdio: ["pipe", "ignore", "ignore"] });
  try {
    // It waits out the probe below, which takes the lock for a moment too.
    slowDisk.stdin.write(".timeout 10000\nBEGIN IMMEDIATE;\n");
    await waitFor("the slow disk to hold the lock", async () => (writeLockHeld(database) ? true : undefined), 15_000);
    await sendStatement(app, kSlowSave);
    return await meanwhile();
  } finally {
    slowDisk.stdin.end("ROLLBACK;\n.quit\n");
  }
}
