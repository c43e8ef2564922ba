import { getDatabase } from "./database";
import type { ProjectDoc, ProjectDocFallback, ProjectLog } from "./records";

// Shown for a project without a document or log entry, and stored in place
// of an empty title.
export const DEFAULT_DOC_TITLE = "Project Notes";

export const projectDocsRepo = {
  // Without a document, the project's earliest log entry stands in for it.
  // Nothing is written: the row appears only on the first save.
  async byProject(projectId: number): Promise<ProjectDoc | ProjectDocFallback> {
    const db = await getDatabase();
    const docs = await db.select<ProjectDoc>("SELECT * FROM project_docs WHERE project_id = ? LIMIT 1", [projectId]);
    const doc = docs[0];
    if (doc) {
      return doc;
    }
    const logs = await db.select<Pick<ProjectLog, "title" | "content">>(
      "SELECT title, content FROM project_logs WHERE project_id = ? ORDER BY created_at ASC LIMIT 1",
      [projectId],
    );
    const earliest = logs[0];
    return {
      project_id: projectId,
      title: earliest?.title || DEFAULT_DOC_TITLE,
      content: earliest?.content || "",
    };
  },

  // Title and content go as given; the caller supplies the default title.
  // Two overlapping first saves can both insert, and the UNIQUE project_id
  // refuses the second.
  async save(projectId: number, title: string, content: string | null): Promise<void> {
    const db = await getDatabase();
    const existing = await db.select<Pick<ProjectDoc, "id">>(
      "SELECT id FROM project_docs WHERE project_id = ? LIMIT 1",
      [projectId],
    );
    if (existing.length > 0) {
      await db.execute(
        "UPDATE project_docs SET title = ?, content = ?, updated_at = CURRENT_TIMESTAMP WHERE project_id = ?",
        [title, content, projectId],
      );
      return;
    }
    await db.execute("INSERT INTO project_docs (project_id, title, content) VALUES (?, ?, ?)", [
      projectId,
      title,
      content,
    ]);
  },
};
