import { afterEach, describe, expect, it, vi } from "vitest";
import {
  DEFAULT_PRIORITY,
  DEFAULT_PROJECT_STATUS,
  DEFAULT_TASK_STATUS,
  SqlDatabase,
  categoriesRepo,
  ensureSchema,
  projectsRepo,
  tasksRepo,
  type ExecuteResult,
} from "../../src/data";
import { PROJECT_COLUMNS, createProjectsTableMadeElsewhere, insertProject } from "../support/projectRows";
import { useRealBridge } from "../support/useRealBridge";
import { DEFAULT_CATEGORY_NAMES_BY_NAME } from "../support/defaultCategoryNames";

const bridge = useRealBridge();

afterEach(() => {
  vi.restoreAllMocks();
});

const DEFAULTS_IN_LIST_ORDER = [
  "Website / Brand",
  "Hardware / Mods",
  "Apps / Tools",
  "Music / Guitars",
  "Game Dev",
  "Art / Visual Identity",
  "Automation",
  "Media",
];

const TABLE_COLUMNS: [string, readonly string[]][] = [
  ["projects", PROJECT_COLUMNS],
  [
    "tasks",
    [
      "id",
      "project_id",
      "title",
      "description",
      "status",
      "priority",
      "due_date",
      "sort_order",
      "created_at",
      "updated_at",
    ],
  ],
  ["project_logs", ["id", "project_id", "title", "content", "created_at"]],
  ["project_docs", ["id", "project_id", "title", "content", "updated_at"]],
  ["project_files", ["id", "project_id", "file_path", "file_type", "caption", "created_at"]],
  ["project_links", ["id", "project_id", "title", "url", "created_at"]],
  ["project_costs", ["id", "project_id", "item_name", "cost", "notes", "purchased", "created_at"]],
  ["categories", ["id", "name"]],
];

// Every definition and every row a schema run could touch.
function contents() {
  return Promise.all([
    bridge().sql("SELECT type, name, sql FROM sqlite_master ORDER BY name"),
    bridge().sql("SELECT * FROM categories ORDER BY id"),
    bridge().sql("SELECT * FROM projects ORDER BY id"),
  ]);
}

describe("ensureSchema", () => {
  it("gives an empty database its eight tables and the default categories in list order", async () => {
    await ensureSchema();

    const tables = await bridge().sql<{ name: string }>(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
    );
    expect(tables.map((t) => t.name)).toEqual(TABLE_COLUMNS.map(([name]) => name).sort());
    expect(await bridge().sql("SELECT id, name FROM categories ORDER BY id")).toEqual(
      DEFAULTS_IN_LIST_ORDER.map((name, index) => ({ id: index + 1, name })),
    );
    const statements = bridge().calls.filter((call) => call.cmd === "plugin:sql|execute");
    expect(statements).toHaveLength(16);
  });

  it.each(TABLE_COLUMNS)("creates %s with its columns in record order", async (table, columns) => {
    await ensureSchema();
    const info = await bridge().sql<{ name: string }>("SELECT name FROM pragma_table_info(?) ORDER BY cid", [table]);
    expect(info.map((column) => column.name)).toEqual(columns);
    const references = await bridge().sql('SELECT "table", "from", "to" FROM pragma_foreign_key_list(?)', [table]);
    expect(references).toEqual(
      table === "projects" || table === "categories" ? [] : [{ table: "projects", from: "project_id", to: "id" }],
    );
  });

  it("gives an empty status and priority the same words as the repositories do", async () => {
    await ensureSchema();
    await insertProject(bridge(), { name: "Lamp" });
    await bridge().execute("INSERT INTO tasks (project_id, title) VALUES (1, 'Wire it')");
    expect(await bridge().sql("SELECT status, priority FROM projects")).toEqual([
      { status: DEFAULT_PROJECT_STATUS, priority: DEFAULT_PRIORITY },
    ]);
    expect(await bridge().sql("SELECT status, priority FROM tasks")).toEqual([
      { status: DEFAULT_TASK_STATUS, priority: DEFAULT_PRIORITY },
    ]);
  });

  it("changes no row when it runs a second time", async () => {
    await ensureSchema();
    await projectsRepo.create({ name: "Lamp" });
    const before = await contents();
    const execute = vi.spyOn(SqlDatabase.prototype, "execute");

    await ensureSchema();

    const results: ExecuteResult[] = await Promise.all(execute.mock.results.map((result) => result.value));
    expect(results.map((result) => result.rowsAffected)).toEqual(new Array(16).fill(0));
    expect(await contents()).toEqual(before);
  });

  // SQLite draws an AUTOINCREMENT id even for an insert that OR IGNORE then
  // drops, so the returning default's id is new but not simply the next one.
  it("brings a deleted default back as a new row in its place of the name order", async () => {
    await ensureSchema();
    await categoriesRepo.remove(8);
    expect((await categoriesRepo.all()).map((c) => c.name)).not.toContain("Media");

    await ensureSchema();

    const all = await categoriesRepo.all();
    expect(all.map((c) => c.name)).toEqual(DEFAULT_CATEGORY_NAMES_BY_NAME);
    expect(all.find((c) => c.name === "Media")?.id).toBeGreaterThan(8);
  });

  it("leaves an existing table as it is, so statements naming a missing column fail", async () => {
    await createProjectsTableMadeElsewhere(bridge(), { from: ",cover_image_path TEXT", to: "" });

    await ensureSchema();

    await expect(projectsRepo.create({ name: "Lamp" })).rejects.toBe(
      "error returned from database: (code: 1) table projects has no column named cover_image_path",
    );
  });

  it("refuses to delete a project row that still has tasks until they are gone", async () => {
    await ensureSchema();
    await projectsRepo.create({ name: "Lamp" });
    await tasksRepo.create({ project_id: 1, title: "Wire it" });

    await expect(bridge().execute("DELETE FROM projects WHERE id=?", [1])).rejects.toBe(
      "error returned from database: (code: 787) FOREIGN KEY constraint failed",
    );

    await bridge().execute("DELETE FROM tasks WHERE project_id=?", [1]);
    await expect(bridge().execute("DELETE FROM projects WHERE id=?", [1])).resolves.toEqual([1, expect.any(Number)]);
  });
});
