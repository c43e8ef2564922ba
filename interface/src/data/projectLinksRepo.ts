import { getDatabase } from "./database";
import type { ProjectLink } from "./records";

export const projectLinksRepo = {
  async byProject(projectId: number): Promise<ProjectLink[]> {
    const db = await getDatabase();
    return db.select<ProjectLink>("SELECT * FROM project_links WHERE project_id=? ORDER BY created_at DESC", [
      projectId,
    ]);
  },

  async create(projectId: number, title: string, url: string): Promise<void> {
    const db = await getDatabase();
    await db.execute("INSERT INTO project_links (project_id,title,url) VALUES (?,?,?)", [projectId, title, url]);
  },

  async remove(id: number): Promise<void> {
    const db = await getDatabase();
    await db.execute("DELETE FROM project_links WHERE id=?", [id]);
  },
};
