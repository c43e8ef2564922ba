import { beforeEach, describe, expect, it } from "vitest";
import { ensureSchema, projectsRepo, tasksRepo, type Task } from "../../src/data";
import { LONG_AGO, TIMESTAMP } from "../support/timestamps";
import { useRealBridge } from "../support/useRealBridge";

const bridge = useRealBridge();

beforeEach(async () => {
  await ensureSchema();
  await projectsRepo.create({ name: "Lamp" });
  await projectsRepo.create({ name: "Amp" });
});

async function storedTask(id: number): Promise<Task> {
  const [row] = await bridge().sql<Task>("SELECT * FROM tasks WHERE id = ?", [id]);
  if (!row) {
    throw new Error(`no task ${id}`);
  }
  return row;
}

describe("tasksRepo", () => {
  it("creates a task from a project and a title with every default", async () => {
    await tasksRepo.create({ project_id: 1, title: "Wire it" });
    expect(await storedTask(1)).toMatchObject({
      id: 1,
      project_id: 1,
      title: "Wire it",
      description: "",
      status: "Todo",
      priority: "Normal",
      due_date: null,
      sort_order: 0,
    });
  });

  it("lists a project's tasks newest first, and no other project's", async () => {
    await tasksRepo.create({ project_id: 1, title: "A" });
    await tasksRepo.create({ project_id: 2, title: "Elsewhere" });
    await tasksRepo.create({ project_id: 1, title: "B" });
    expect((await tasksRepo.byProject(1)).map((t) => t.title)).toEqual(["B", "A"]);
  });

  it("updates the written fields from a whole row and keeps its project and order", async () => {
    await tasksRepo.create({ project_id: 1, title: "Wire it" });
    await bridge().execute("UPDATE tasks SET sort_order = 3, updated_at = ? WHERE id = 1", [LONG_AGO]);
    const row = await storedTask(1);

    await tasksRepo.update(1, { ...row, project_id: 2, sort_order: 9, status: "Done", title: "Wired" });

    const updated = await storedTask(1);
    expect(updated).toMatchObject({ project_id: 1, sort_order: 3, status: "Done", title: "Wired" });
    expect(updated.updated_at).toMatch(TIMESTAMP);
    expect((updated.updated_at ?? "") > LONG_AGO).toBe(true);
  });

  it.each([
    ["status", "", "Todo"],
    ["priority", null, "Normal"],
    ["due_date", "", null],
    ["due_date", "2024-05-01", "2024-05-01"],
  ] as const)("update stores %s given as %j as %j", async (field, given, stored) => {
    await tasksRepo.create({
      project_id: 1,
      title: "Wire it",
      status: "Doing",
      priority: "High",
      due_date: "2020-01-01",
    });
    await tasksRepo.update(1, { project_id: 1, title: "Wire it", status: "Doing", priority: "High", [field]: given });
    expect((await storedTask(1))[field]).toEqual(stored);
  });

  it("lists all tasks by due date, those without one last", async () => {
    await tasksRepo.create({ project_id: 1, title: "None" });
    await tasksRepo.create({ project_id: 2, title: "Late", due_date: "2025-03-01" });
    await tasksRepo.create({ project_id: 1, title: "Soon", due_date: "2024-12-24" });
    expect((await tasksRepo.all()).map((t) => t.title)).toEqual(["Soon", "Late", "None"]);
  });
});
