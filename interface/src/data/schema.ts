import { categoriesRepo } from "./categoriesRepo";
import { getDatabase } from "./database";

export { DEFAULT_CATEGORIES } from "./defaultCategories";

// Parents before children, so each foreign key names a table that exists.
// An existing table is left as it is: there is no migration.
export const CREATE_TABLES = [
  "CREATE TABLE IF NOT EXISTS projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,description TEXT,category TEXT,status TEXT DEFAULT 'Idea',priority TEXT DEFAULT 'Normal',progress INTEGER DEFAULT 0,cover_image_path TEXT,created_at TEXT DEFAULT CURRENT_TIMESTAMP,updated_at TEXT DEFAULT CURRENT_TIMESTAMP);",
  "CREATE TABLE IF NOT EXISTS tasks (id INTEGER PRIMARY KEY AUTOINCREMENT,project_id INTEGER NOT NULL,title TEXT NOT NULL,description TEXT,status TEXT DEFAULT 'Todo',priority TEXT DEFAULT 'Normal',due_date TEXT,sort_order INTEGER DEFAULT 0,created_at TEXT DEFAULT CURRENT_TIMESTAMP,updated_at TEXT DEFAULT CURRENT_TIMESTAMP,FOREIGN KEY(project_id) REFERENCES projects(id));",
  "CREATE TABLE IF NOT EXISTS project_logs (id INTEGER PRIMARY KEY AUTOINCREMENT,project_id INTEGER NOT NULL,title TEXT NOT NULL,content TEXT,created_at TEXT DEFAULT CURRENT_TIMESTAMP,FOREIGN KEY(project_id) REFERENCES projects(id));",
  "CREATE TABLE IF NOT EXISTS project_docs (id INTEGER PRIMARY KEY AUTOINCREMENT,project_id INTEGER NOT NULL UNIQUE,title TEXT NOT NULL DEFAULT 'Project Notes',content TEXT DEFAULT '',updated_at TEXT DEFAULT CURRENT_TIMESTAMP,FOREIGN KEY(project_id) REFERENCES projects(id));",
  "CREATE TABLE IF NOT EXISTS project_files (id INTEGER PRIMARY KEY AUTOINCREMENT,project_id INTEGER NOT NULL,file_path TEXT NOT NULL,file_type TEXT,caption TEXT,created_at TEXT DEFAULT CURRENT_TIMESTAMP,FOREIGN KEY(project_id) REFERENCES projects(id));",
  "CREATE TABLE IF NOT EXISTS project_links (id INTEGER PRIMARY KEY AUTOINCREMENT,project_id INTEGER NOT NULL,title TEXT NOT NULL,url TEXT NOT NULL,created_at TEXT DEFAULT CURRENT_TIMESTAMP,FOREIGN KEY(project_id) REFERENCES projects(id));",
  "CREATE TABLE IF NOT EXISTS project_costs (id INTEGER PRIMARY KEY AUTOINCREMENT,project_id INTEGER NOT NULL,item_name TEXT NOT NULL,cost REAL DEFAULT 0,notes TEXT,purchased INTEGER DEFAULT 0,created_at TEXT DEFAULT CURRENT_TIMESTAMP,FOREIGN KEY(project_id) REFERENCES projects(id));",
  "CREATE TABLE IF NOT EXISTS categories (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL UNIQUE);",
] as const;

// Runs in full on every call: nothing records that it ran before, and every
// statement is idempotent, so overlapping runs end as one run would.
export async function ensureSchema(): Promise<void> {
  const db = await getDatabase();
  for (const statement of CREATE_TABLES) {
    await db.execute(statement);
  }
  await categoriesRepo.ensureDefaults();
}
