// Closing the main window ends the run: nothing holds it back, and the SQL
// bridge closes its connections on the way out.
import { existsSync } from "node:fs";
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
    expect(await app.dbQuery("SELECT name FROM sqlite_master WHERE name = 'kept'")).toEqual([
      { name: "kept" },
    ]);
  });
});
