import { getDatabase } from "./database";
import type { ProjectFile } from "./records";

export const projectFilesRepo = {
  async byProject(projectId: number): Promise<ProjectFile[]> {
    const db = await getDatabase();
    return db.select<ProjectFile>("SELECT * FROM project_files WHERE project_id=? ORDER BY created_at DESC", [
      projectId,
    ]);
  },

  async create(projectId: number, path: string, type: string, caption: string): Promise<void> {
    const db = await getDatabase();
    await db.execute("INSERT INTO project_files (project_id,file_path,file_type,caption) VALUES (?,?,?,?)", [
      projectId,
      path,
      type,
      caption,
    ]);
  },

  async remove(id: number): Promise<void> {
    const db = await getDatabase();
    await db.execute("DELETE FROM project_files WHERE id=?", [id]);
  },
};
