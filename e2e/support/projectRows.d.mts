// A row of the projects table: its columns by name, id left to the table.
export type ProjectRow = Readonly<Record<string, unknown>>;

export function projectsInsert(rows: readonly ProjectRow[]): { query: string; values: unknown[] };
