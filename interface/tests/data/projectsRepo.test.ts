import { beforeEach, describe, expect, it } from "vitest";
import {
  ensureSchema,
  projectDocsRepo,
  projectFilesRepo,
  projectLinksRepo,
  projectsRepo,
  tasksRepo,
  type Project,
  type ProjectInput,
} from "../../src/data";
import { PROJECT_COLUMNS } from "../support/projectRows";
import { LONG_AGO, TIMESTAMP } from "../support/timestamps";
import { useRealBridge } from "../support/useRealBridge";

const bridge = useRealBridge();

beforeEach(async () => {
  await ensureSchema();
});

async function storedProject(id = 1): Promise<Project> {
  const [row] = await bridge().sql<Project>("SELECT * FROM projects WHERE id = ?", [id]);
  if (!row) {
    throw new Error(`no project ${id}`);
  }
  return row;
}

function ageProject(id = 1) {
  return bridge().execute("UPDATE projects SET created_at = ?, updated_at = ? WHERE id = ?", [LONG_AGO, LONG_AGO, id]);
}

describe("projectsRepo.create", () => {
  it("stores a record holding only a name with every default, the name as typed", async () => {
    await projectsRepo.create({ name: "  Lamp  " });

    const row = await storedProject();
    expect(Object.keys(row)).toEqual(PROJECT_COLUMNS);
    expect(row).toMatchObject({
      id: 1,
      name: "  Lamp  ",
      description: "",
      category: "",
      status: "Idea",
      priority: "Normal",
      progress: 0,
      cover_image_path: "",
    });
    expect(row.created_at).toMatch(TIMESTAMP);
    expect(row.updated_at).toBe(row.created_at);
  });
});

// Create and update share the rule: missing, null, empty, 0 or false takes
// the default, anything else is stored unchanged.
const FIELD_CASES: [keyof ProjectInput, unknown, unknown][] = [
  ["status", "", "Idea"],
  ["status", null, "Idea"],
  ["status", "Paused", "Paused"],
  ["priority", false, "Normal"],
  ["priority", "High", "High"],
  ["progress", "", 0],
  ["progress", 0, 0],
  ["progress", 55, 55],
  ["category", undefined, ""],
  ["category", "Media", "Media"],
  ["description", "Solder the base", "Solder the base"],
  ["cover_image_path", "", ""],
  ["cover_image_path", "/home/me/Pictures/lamp.png", "/home/me/Pictures/lamp.png"],
];

describe.each([
  ["create", (fields: ProjectInput) => projectsRepo.create(fields)],
  [
    "update",
    async (fields: ProjectInput) => {
      await projectsRepo.create({
        name: "Before",
        description: "old",
        category: "Old",
        status: "Active",
        priority: "Low",
        progress: 10,
        cover_image_path: "/old.png",
      });
      await projectsRepo.update(1, fields);
    },
  ],
])("projectsRepo.%s", (_operation, write) => {
  it.each(FIELD_CASES)("stores %s given as %j as %j", async (field, given, stored) => {
    await write({ name: "Lamp", [field]: given });
    const row = await storedProject();
    expect(row[field]).toEqual(stored);
    expect(row.name).toBe("Lamp");
  });
});

describe("projectsRepo.update", () => {
  it("sets updated_at and leaves created_at", async () => {
    await projectsRepo.create({ name: "Lamp" });
    await ageProject();

    await projectsRepo.update(1, { name: "Lamp v2" });

    const row = await storedProject();
    expect(row.created_at).toBe(LONG_AGO);
    expect(row.updated_at).toMatch(TIMESTAMP);
    expect((row.updated_at ?? "") > LONG_AGO).toBe(true);
  });

  it("changes only the project with that id", async () => {
    await projectsRepo.create({ name: "Lamp" });
    await projectsRepo.create({ name: "Amp" });
    await projectsRepo.update(2, { name: "Amp v2" });
    expect((await storedProject(1)).name).toBe("Lamp");
    expect((await storedProject(2)).name).toBe("Amp v2");
  });
});

describe("projectsRepo.all and byId", () => {
  it("lists the most recently changed first", async () => {
    for (const [name, changed] of [
      ["Old", "2001-01-01 00:00:00"],
      ["Newest", "2003-01-01 00:00:00"],
      ["Middle", "2002-01-01 00:00:00"],
    ] as const) {
      await projectsRepo.create({ name });
      await bridge().execute("UPDATE projects SET updated_at = ? WHERE name = ?", [changed, name]);
    }
    expect((await projectsRepo.all()).map((p) => p.name)).toEqual(["Newest", "Middle", "Old"]);
  });

  it.each([
    ["an existing id", 2, "Amp"],
    ["an id without a row", 99, null],
    ["an id that is not a number", Number.NaN, null],
  ])("answers %s", async (_case, id, name) => {
    await projectsRepo.create({ name: "Lamp" });
    await projectsRepo.create({ name: "Amp" });
    const found = await projectsRepo.byId(id);
    expect(found === null ? null : found.name).toBe(name);
    expect(bridge().calls.at(-1)?.args.values).toEqual([Number.isNaN(id) ? null : id]);
  });
});

describe("a change below a project", () => {
  beforeEach(async () => {
    await projectsRepo.create({ name: "Lamp" });
    await tasksRepo.create({ project_id: 1, title: "Wire it" });
    await projectDocsRepo.save(1, "Notes", "first");
    await projectFilesRepo.create(1, "/home/me/lamp.step", "file", "");
    await projectLinksRepo.create(1, "Shop", "https://example.org");
    await ageProject();
  });

  it.each([
    ["adding a task", () => tasksRepo.create({ project_id: 1, title: "Paint it" })],
    ["changing a task", () => tasksRepo.update(1, { project_id: 1, title: "Wire it", status: "Done" })],
    ["saving the document", () => projectDocsRepo.save(1, "Notes", "second")],
    ["adding a file", () => projectFilesRepo.create(1, "/home/me/more.step", "file", "")],
    ["removing a file", () => projectFilesRepo.remove(1)],
    ["adding a link", () => projectLinksRepo.create(1, "Docs", "https://example.com")],
    ["removing a link", () => projectLinksRepo.remove(1)],
  ])("leaves the project's updated_at alone: %s", async (_case, change) => {
    await change();
    expect((await storedProject()).updated_at).toBe(LONG_AGO);
  });
});

describe("projectsRepo.remove", () => {
  const CHILD_TABLES = ["tasks", "project_logs", "project_docs", "project_files", "project_links", "project_costs"];

  async function fillProject(id: number) {
    await projectsRepo.create({ name: `Project ${id}` });
    await tasksRepo.create({ project_id: id, title: "Task" });
    await projectDocsRepo.save(id, "Notes", "text");
    await projectFilesRepo.create(id, "/home/me/file", "file", "");
    await projectLinksRepo.create(id, "Link", "https://example.org");
    await bridge().execute("INSERT INTO project_logs (project_id,title,content) VALUES (?,?,?)", [id, "Log", "entry"]);
    await bridge().execute("INSERT INTO project_costs (project_id,item_name,cost) VALUES (?,?,?)", [id, "Bulb", 4.5]);
  }

  async function rowsNaming(id: number): Promise<Record<string, number>> {
    const counts: Record<string, number> = {};
    for (const table of CHILD_TABLES) {
      const [row] = await bridge().sql<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table} WHERE project_id = ?`, [id]);
      counts[table] = row?.n ?? -1;
    }
    const [project] = await bridge().sql<{ n: number }>("SELECT COUNT(*) AS n FROM projects WHERE id = ?", [id]);
    counts.projects = project?.n ?? -1;
    return counts;
  }

  it("leaves no row naming the project and every row of another", async () => {
    await fillProject(1);
    await fillProject(2);

    await projectsRepo.remove(1);

    const none = Object.fromEntries([...CHILD_TABLES, "projects"].map((table) => [table, 0]));
    const one = Object.fromEntries([...CHILD_TABLES, "projects"].map((table) => [table, 1]));
    expect(await rowsNaming(1)).toEqual(none);
    expect(await rowsNaming(2)).toEqual(one);
  });
});
