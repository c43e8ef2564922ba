// Row records as the SQL bridge answers them: one key per column, in column
// order. Columns the repositories always fill are typed without null; the two
// tables the interface never writes keep the schema's nullable columns.

export interface Project {
  id: number;
  name: string;
  description: string;
  category: string;
  status: string;
  priority: string;
  progress: number;
  cover_image_path: string;
  created_at: string;
  updated_at: string;
}

export interface Task {
  id: number;
  project_id: number;
  title: string;
  description: string;
  status: string;
  priority: string;
  due_date: string | null;
  sort_order: number;
  created_at: string;
  updated_at: string;
}

export interface ProjectLog {
  id: number;
  project_id: number;
  title: string;
  content: string | null;
  created_at: string;
}

export interface ProjectDoc {
  id: number;
  project_id: number;
  title: string;
  content: string;
  updated_at: string;
}

// What `projectDocsRepo.byProject` answers when the project has no document yet.
export interface ProjectDocFallback {
  project_id: number;
  title: string;
  content: string;
}

export interface ProjectFile {
  id: number;
  project_id: number;
  file_path: string;
  file_type: string;
  caption: string;
  created_at: string;
}

export interface ProjectLink {
  id: number;
  project_id: number;
  title: string;
  url: string;
  created_at: string;
}

export interface ProjectCost {
  id: number;
  project_id: number;
  item_name: string;
  cost: number | null;
  notes: string | null;
  purchased: number | null;
  created_at: string;
}

export interface Category {
  id: number;
  name: string;
}

// A project form, or a whole `Project` row being edited. Only these fields
// are read; an empty field falls back to its column's default.
export interface ProjectInput {
  name: string;
  description?: string | null;
  category?: string | null;
  status?: string | null;
  priority?: string | null;
  // An emptied number field yields "", which is stored as 0.
  progress?: number | string | null;
  cover_image_path?: string | null;
}

// A new task, or a whole `Task` row with its new status.
export interface TaskInput {
  project_id: number;
  title: string;
  description?: string | null;
  status?: string | null;
  priority?: string | null;
  due_date?: string | null;
  sort_order?: number | null;
}
