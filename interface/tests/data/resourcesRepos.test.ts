import { beforeEach, describe, expect, it } from "vitest";
import { ensureSchema, projectFilesRepo, projectLinksRepo, projectsRepo } from "../../src/data";
import { useRealBridge } from "../support/useRealBridge";

const bridge = useRealBridge();

beforeEach(async () => {
  await ensureSchema();
  await projectsRepo.create({ name: "Lamp" });
  await projectsRepo.create({ name: "Amp" });
});

describe("projectFilesRepo", () => {
  it("stores what it is given, lists a project's rows newest first and removes one by id", async () => {
    await projectFilesRepo.create(1, "/home/me/old.step", "file", "");
    await projectFilesRepo.create(1, "/home/me/parts", "folder", "  parts bin ");
    await projectFilesRepo.create(2, "/home/me/amp.step", "file", "");
    await bridge().execute("UPDATE project_files SET created_at = '2001-01-01 00:00:00' WHERE id = 1");

    const listed = await projectFilesRepo.byProject(1);
    expect(
      listed.map(({ id, project_id, file_path, file_type, caption }) => ({
        id,
        project_id,
        file_path,
        file_type,
        caption,
      })),
    ).toEqual([
      { id: 2, project_id: 1, file_path: "/home/me/parts", file_type: "folder", caption: "  parts bin " },
      { id: 1, project_id: 1, file_path: "/home/me/old.step", file_type: "file", caption: "" },
    ]);

    await projectFilesRepo.remove(2);
    expect((await projectFilesRepo.byProject(1)).map((f) => f.id)).toEqual([1]);
    expect((await projectFilesRepo.byProject(2)).map((f) => f.id)).toEqual([3]);
  });
});

describe("projectLinksRepo", () => {
  it("stores what it is given, lists a project's rows newest first and removes one by id", async () => {
    await projectLinksRepo.create(1, "Shop", "https://example.org/shop");
    await projectLinksRepo.create(1, "Docs", "https://example.org/docs");
    await projectLinksRepo.create(2, "Amp", "https://example.org/amp");
    await bridge().execute("UPDATE project_links SET created_at = '2001-01-01 00:00:00' WHERE id = 1");

    const listed = await projectLinksRepo.byProject(1);
    expect(listed.map(({ id, project_id, title, url }) => ({ id, project_id, title, url }))).toEqual([
      { id: 2, project_id: 1, title: "Docs", url: "https://example.org/docs" },
      { id: 1, project_id: 1, title: "Shop", url: "https://example.org/shop" },
    ]);

    await projectLinksRepo.remove(2);
    expect((await projectLinksRepo.byProject(1)).map((l) => l.id)).toEqual([1]);
    expect((await projectLinksRepo.byProject(2)).map((l) => l.id)).toEqual([3]);
  });
});
