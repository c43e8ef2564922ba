import { getDatabase } from "./database";
import { DEFAULT_PRIORITY, DEFAULT_TASK_STATUS, orDefault } from "./fieldDefaults";
import type { Task, TaskInput } from "./records";

export const tasksRepo = {
  async all(): Promise<Task[]> {
    const db = await getDatabase();
    return db.select<Task>("SELECT * FROM tasks ORDER BY COALESCE(due_date,'9999-12-31') ASC");
  },

  // Every sort_order the interface writes is 0, so the newest task leads.
  async byProject(projectId: number): Promise<Task[]> {
    const db = await getDatabase();
    return db.select<Task>("SELECT * FROM tasks WHERE project_id=? ORDER BY sort_order ASC,id DESC", [projectId]);
  },

  async create(task: TaskInput): Promise<void> {
    const db = await getDatabase();
    await db.execute(
      "INSERT INTO tasks (project_id,title,description,status,priority,due_date,sort_order) VALUES (?,?,?,?,?,?,?)",
      [
        task.project_id,
        task.title,
        orDefault(task.description, ""),
        orDefault(task.status, DEFAULT_TASK_STATUS),
        orDefault(task.priority, DEFAULT_PRIORITY),
        orDefault(task.due_date, null),
        orDefault(task.sort_order, 0),
      ],
    );
  },

  // The owning project and the ordering key stay as they were.
  async update(id: number, task: TaskInput): Promise<void> {
    const db = await getDatabase();
    await db.execute(
      "UPDATE tasks SET title=?,description=?,status=?,priority=?,due_date=?,updated_at=CURRENT_TIMESTAMP WHERE id=?",
      [
        task.title,
        orDefault(task.description, ""),
        orDefault(task.status, DEFAULT_TASK_STATUS),
        orDefault(task.priority, DEFAULT_PRIORITY),
        orDefault(task.due_date, null),
        id,
      ],
    );
  },
};
