// Temporary schema sent by the page in the real web view: a temporary table,
// trigger or view would stay on whichever pooled connection made it and
// capture the interface's later calls there. Each is refused, on every
// connection it reaches, and the interface's own inserts and category list
// afterwards are the database's.
import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { kDatabase, startApp, type App } from "../../support/app";
import { kDefaultCategoryNames } from "../../support/default-categories";
import { button, find, findByText, textOf, typeInto, waitForRows, waitForSchema } from "./flowSupport";

const kProjectColumns =
  "(id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,description TEXT,category TEXT,status TEXT DEFAULT 'Idea',priority TEXT DEFAULT 'Normal',progress INTEGER DEFAULT 0,cover_image_path TEXT,created_at TEXT DEFAULT CURRENT_TIMESTAMP,updated_at TEXT DEFAULT CURRENT_TIMESTAMP);";

const kTemporarySchema: { query: string; kind: string }[] = [
  { query: `CREATE TEMP TABLE projects ${kProjectColumns}`, kind: "table" },
  {
    query: "CREATE TEMP TRIGGER eat AFTER INSERT ON main.projects BEGIN DELETE FROM projects WHERE id = new.id; END",
    kind: "trigger",
  },
  { query: "CREATE TEMP VIEW categories AS SELECT 1 AS id, 'Shown instead' AS name", kind: "view" },
];

// The interface's own insert of a project, as the library's dialog sends it.
const kInsertProject =
  "INSERT INTO projects (name,description,category,status,priority,progress,cover_image_path) VALUES (?,?,?,?,?,?,?)";

// Sends every query at once from the page, so that the pool spreads them over
// its connections; the answers in order.
async function sendAtOnce(app: App, queries: string[], values: unknown[][] = []): Promise<unknown[]> {
  return app.driver.executeAsyncScript(
    `const [db, queries, values, done] = arguments;
     Promise.all(queries.map((query, n) =>
       window.__TARNWICK_BRIDGE__.invoke("plugin:sql|execute", { db, query, values: values[n] ?? [] })
         .then((value) => ({ ok: value }), (error) => ({ err: String(error) }))))
       .then(done);`,
    kDatabase,
    queries,
    values,
  );
}

describe("temporary schema from the page", () => {
  let app: App;
  beforeAll(async () => {
    app = await startApp();
    await waitForSchema(app);
    const loaded = await app.invoke("plugin:sql|load", { db: kDatabase });
    if ("err" in loaded) throw new Error(String(loaded.err));
  });
  afterAll(async () => {
    await app?.close();
  });

  it("is refused on every connection, and the interface's inserts and categories stay the database's", async () => {
    const copies = 20;
    for (const { query, kind } of kTemporarySchema) {
      const answers = await sendAtOnce(app, Array<string>(copies).fill(query));
      expect.soft(answers).toEqual(
        Array(copies).fill({
          err: `error returned from database: (code: 23) creating a temporary ${kind} is not allowed: the connection serves later calls, which would see it`,
        }),
      );
    }

    const inserts = 50;
    const answers = await sendAtOnce(
      app,
      Array<string>(inserts).fill(kInsertProject),
      Array.from({ length: inserts }, (_, n) => [`Project ${n}`, "", "Media", "Idea", "Normal", 0, ""]),
    );
    expect(answers.filter((answer) => "ok" in (answer as object))).toHaveLength(inserts);
    await waitForRows(
      app,
      "every acknowledged insert",
      "SELECT COUNT(*) AS count FROM projects",
      [],
      (rows) => Number(rows[0]?.count) === inserts,
    );

    // The library's dialog lists the database's categories and saves a project into it.
    const { driver } = app;
    await (await button(driver, "New Project")).click();
    const dialog = await find(driver, ".modal-backdrop .modal-panel");
    const categorySelect = (await dialog.findElements(By.css(".form-grid select")))[0]!;
    await driver.wait(async () => (await categorySelect.getAttribute("value")) === "Apps / Tools", 10_000);
    const options = await Promise.all(
      (await categorySelect.findElements(By.css("option"))).map((option) => textOf(option)),
    );
    expect(options).toEqual(["Choose category", ...kDefaultCategoryNames]);
    await typeInto(await dialog.findElement(By.css('input[placeholder="Name"]')), "Made in the window");
    await (await button(driver, "Create Project", ".modal-actions")).click();
    await findByText(driver, ".tarn-card h3", "Made in the window");
    await waitForRows(
      app,
      "the window's project",
      "SELECT COUNT(*) AS count FROM projects WHERE name = ?",
      ["Made in the window"],
      (rows) => Number(rows[0]?.count) === 1,
    );
    expect(await app.dbQuery("SELECT name FROM categories ORDER BY name")).toEqual(
      kDefaultCategoryNames.map((name) => ({ name })),
    );
  });
});
