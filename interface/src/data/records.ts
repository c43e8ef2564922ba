// Row records as the SQL bridge answers them: one key per column, in column
// order. A column without NOT NULL is typed nullable even where the
// repositories always fill it: the file may have been written by another
// program, and an existing table is kept as it is.

export interface Project {
  id: number;
  // NOT NULL in the table this program makes, but a table made elsewhere is
  // kept as it is: a null name reads as the empty name.
  name: string | null;
  description: string | null;
  category: string | null;
  status: string | null;
  priority: string | null;
  progress: number | null;
  cover_image_path: string | null;
  created_at: string | null;
  updated_at: string | null;
}

export interface Task {
  id: number;
  project_id: number;
  title: string;
  description: string | null;
  status: string | null;
  priority: string | null;
  due_date: string | null;
  sort_order: number | null;
  created_at: string | null;
  updated_at: string | null;
}

export interface ProjectLog {
  id: number;
  project_id: number;
  title: string;
  content: string | null;
  created_at: string | null;
}

export interface ProjectDoc {
  id: number;
  project_id: number;
  title: string;
  content: string | null;
  updated_at: string | null;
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
  file_type: string | null;
  caption: string | null;
  created_at: string | null;
}

export interface ProjectLink {
  id: number;
  project_id: number;
  title: string;
  url: string;
  created_at: string | null;
}

export interface ProjectCost {
  id: number;
  project_id: number;
  item_name: string;
  cost: number | null;
  notes: string | null;
  purchased: number | null;
  created_at: string | null;
}

export interface Category {
  id: number;
  name: string;
}

// A project form, or a whole `Project` row being edited. Only these fields
// are read; an empty field falls back to its column's default.
export interface ProjectInput {
  // A row's null name (see Project) goes back as it came.
  name: string | null;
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
