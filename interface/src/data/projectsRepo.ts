import { getDatabase } from "./database";
import { DEFAULT_PRIORITY, DEFAULT_PROJECT_STATUS, orDefault } from "./fieldDefaults";
import type { Project, ProjectInput } from "./records";

// The seven writable fields in the order of both statements' column lists.
function projectValues(project: ProjectInput): unknown[] {
  return [
    project.name,
    orDefault(project.description, ""),
    orDefault(project.category, ""),
    orDefault(project.status, DEFAULT_PROJECT_STATUS),
    orDefault(project.priority, DEFAULT_PRIORITY),
    orDefault(project.progress, 0),
    orDefault(project.cover_image_path, ""),
  ];
}

// Children first: foreign keys are enforced and none cascades.
const REMOVE_PROJECT = [
  "DELETE FROM tasks WHERE project_id=?",
  "DELETE FROM project_logs WHERE project_id=?",
  "DELETE FROM project_docs WHERE project_id=?",
  "DELETE FROM project_files WHERE project_id=?",
  "DELETE FROM project_links WHERE project_id=?",
  "DELETE FROM project_costs WHERE project_id=?",
  "DELETE FROM projects WHERE id=?",
] as const;

export const projectsRepo = {
  async all(): Promise<Project[]> {
    const db = await getDatabase();
    return db.select<Project>("SELECT * FROM projects ORDER BY updated_at DESC");
  },

  async byId(id: number): Promise<Project | null> {
    const db = await getDatabase();
    const rows = await db.select<Project>("SELECT * FROM projects WHERE id = ?", [id]);
    return rows[0] ?? null;
  },

  async create(project: ProjectInput): Promise<void> {
    const db = await getDatabase();
    await db.execute(
      "INSERT INTO projects (name,description,category,status,priority,progress,cover_image_path) VALUES (?,?,?,?,?,?,?)",
      projectValues(project),
    );
  },

  async update(id: number, project: ProjectInput): Promise<void> {
    const db = await getDatabase();
    await db.execute(
      "UPDATE projects SET name=?,description=?,category=?,status=?,priority=?,progress=?,cover_image_path=?,updated_at=CURRENT_TIMESTAMP WHERE id=?",
      [...projectValues(project), id],
    );
  },

  // No transaction: a failure part way leaves the earlier deletes done, and
  // a later call starts again from the first statement.
  async remove(id: number): Promise<void> {
    const db = await getDatabase();
    for (const statement of REMOVE_PROJECT) {
      await db.execute(statement, [id]);
    }
  },
};
