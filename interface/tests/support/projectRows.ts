// The tests' one way to put project rows in the database, beside the
// screens' own statements, and the table's columns as a record holds them.
import type { Project } from "../../src/data";
import { CREATE_TABLES } from "../../src/data/schema";
import type { RealBridge } from "./realBridge";

// In record order; the schema's tests hold the table to it.
export const PROJECT_COLUMNS = [
  "id",
  "name",
  "description",
  "category",
  "status",
  "priority",
  "progress",
  "cover_image_path",
  "created_at",
  "updated_at",
] as const satisfies readonly (keyof Project)[];

export type ProjectFields = Partial<Omit<Project, "id">>;

// Stores one row with the fields given, the table's defaults for the rest; a
// field the table lacks fails the insert. Answers the new row's id.
export async function insertProject(bridge: Pick<RealBridge, "execute">, fields: ProjectFields): Promise<number> {
  const columns = Object.keys(fields);
  const query =
    columns.length === 0
      ? "INSERT INTO projects DEFAULT VALUES"
      : `INSERT INTO projects (${columns.join(",")}) VALUES (${columns.map(() => "?").join(",")})`;
  const [, id] = await bridge.execute(query, Object.values(fields));
  return id;
}

const PROJECTS_TABLE = CREATE_TABLES.find((statement) => statement.startsWith("CREATE TABLE IF NOT EXISTS projects ("));

// Makes the projects table before the schema step does, as another program
// might have made it: the schema's own statement with `change` made to it.
export async function createProjectsTableMadeElsewhere(
  bridge: Pick<RealBridge, "execute">,
  change: { from: string; to: string },
): Promise<void> {
  if (PROJECTS_TABLE === undefined || !PROJECTS_TABLE.includes(change.from)) {
    throw new Error(`the schema's projects table holds no ${JSON.stringify(change.from)}`);
  }
  await bridge.execute(PROJECTS_TABLE.replace(change.from, change.to));
}
