import { beforeEach, describe, expect, it } from "vitest";
import {
  ensureSchema,
  projectLinksRepo,
  projectsRepo,
  tasksRepo,
  type ProjectInput,
  type TaskInput,
} from "../../src/data";
import { useRealBridge } from "../support/useRealBridge";

useRealBridge();

beforeEach(async () => {
  await ensureSchema();
  await projectsRepo.create({ name: "Lamp" });
});

// The repositories catch nothing: the host's text reaches the caller as is.
describe("a statement the schema refuses", () => {
  it.each([
    [
      "a project without a name",
      () => projectsRepo.create({} as ProjectInput),
      "error returned from database: (code: 1299) NOT NULL constraint failed: projects.name",
    ],
    [
      "a task without a title",
      () => tasksRepo.create({ project_id: 1 } as TaskInput),
      "error returned from database: (code: 1299) NOT NULL constraint failed: tasks.title",
    ],
    [
      "a task of a project that does not exist",
      () => tasksRepo.create({ project_id: 99, title: "Lost" }),
      "error returned from database: (code: 787) FOREIGN KEY constraint failed",
    ],
    [
      "a link without an address",
      () => projectLinksRepo.create(1, "Shop", undefined as unknown as string),
      "error returned from database: (code: 1299) NOT NULL constraint failed: project_links.url",
    ],
  ])("rejects %s with the database's text", async (_case, write, text) => {
    await expect(write()).rejects.toBe(text);
  });
});
