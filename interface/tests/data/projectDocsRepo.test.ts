import { beforeEach, describe, expect, it } from "vitest";
import { ensureSchema, projectDocsRepo, projectsRepo } from "../../src/data";
import { useRealBridge } from "../support/useRealBridge";

const bridge = useRealBridge();

beforeEach(async () => {
  await ensureSchema();
  await projectsRepo.create({ name: "Lamp" });
});

function addLog(title: string, content: string | null, createdAt: string) {
  return bridge().execute("INSERT INTO project_logs (project_id,title,content,created_at) VALUES (?,?,?,?)", [
    1,
    title,
    content,
    createdAt,
  ]);
}

describe("projectDocsRepo.byProject", () => {
  it("answers the project's document when there is one", async () => {
    await projectDocsRepo.save(1, "Build notes", "Solder first");
    expect(await projectDocsRepo.byProject(1)).toMatchObject({
      id: 1,
      project_id: 1,
      title: "Build notes",
      content: "Solder first",
    });
  });

  // Logs are inserted latest first, so row order and time order differ.
  it.each([
    ["no log entry", [], { title: "Project Notes", content: "" }],
    [
      "the earliest of two entries, whose title is empty",
      [
        ["Later", "second", "2002-01-01 00:00:00"],
        ["", "first", "2001-01-01 00:00:00"],
      ],
      { title: "Project Notes", content: "first" },
    ],
    ["an entry without content", [["Kickoff", null, "2001-01-01 00:00:00"]], { title: "Kickoff", content: "" }],
  ] as [string, [string, string | null, string][], { title: string; content: string }][])(
    "falls back on %s without writing a document",
    async (_case, logs, expected) => {
      for (const [title, content, createdAt] of logs) {
        await addLog(title, content, createdAt);
      }
      expect(await projectDocsRepo.byProject(1)).toEqual({ project_id: 1, ...expected });
      expect(await bridge().sql("SELECT id FROM project_docs")).toEqual([]);
    },
  );
});

describe("projectDocsRepo.save", () => {
  it("leaves one row holding the second title and content after two saves", async () => {
    await projectDocsRepo.save(1, "Notes", "first");
    await projectDocsRepo.save(1, "Build notes", "second");
    expect(await bridge().sql("SELECT project_id, title, content FROM project_docs")).toEqual([
      { project_id: 1, title: "Build notes", content: "second" },
    ]);
  });

  it("refuses the second of two overlapping first saves and keeps one row", async () => {
    const outcomes = await Promise.allSettled([
      projectDocsRepo.save(1, "Notes", "one"),
      projectDocsRepo.save(1, "Notes", "two"),
    ]);
    expect(outcomes.map((o) => o.status).sort()).toEqual(["fulfilled", "rejected"]);
    const refused = outcomes.find((o): o is PromiseRejectedResult => o.status === "rejected");
    expect(refused?.reason).toBe(
      "error returned from database: (code: 2067) UNIQUE constraint failed: project_docs.project_id",
    );
    expect(await bridge().sql("SELECT project_id FROM project_docs")).toEqual([{ project_id: 1 }]);
  });
});
