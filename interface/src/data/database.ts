import { invokeCommand } from "./bridge";

export const DATABASE_URL = "sqlite:tarnwick.db";

// The host's answer to an execute, which no caller reads.
export interface ExecuteResult {
  lastInsertId: number;
  rowsAffected: number;
}

// Positional parameters for the `?` placeholders of one statement.
export type SqlValues = unknown[];

// A client of the host's SQL bridge. It holds no connection: the host keeps
// one pool per handle, and this object only names it.
export class SqlDatabase {
  readonly path: string;

  constructor(path: string) {
    this.path = path;
  }

  // The handle is whatever the host answered, not the url asked for.
  static async load(url: string): Promise<SqlDatabase> {
    const handle = await invokeCommand<string>("plugin:sql|load", { db: url });
    return new SqlDatabase(handle);
  }

  static get(url: string): SqlDatabase {
    return new SqlDatabase(url);
  }

  async execute(query: string, values?: SqlValues | null): Promise<ExecuteResult> {
    const [rowsAffected, lastInsertId] = await invokeCommand<[number, number]>("plugin:sql|execute", {
      db: this.path,
      query,
      values: values ?? [],
    });
    return { lastInsertId, rowsAffected };
  }

  select<T = Record<string, unknown>>(query: string, values?: SqlValues | null): Promise<T[]> {
    return invokeCommand<T[]>("plugin:sql|select", { db: this.path, query, values: values ?? [] });
  }

  // Closes the handle passed in, which need not be this object's own.
  close(handle: string): Promise<unknown> {
    return invokeCommand("plugin:sql|close", { db: handle });
  }
}

let sharedDatabase: SqlDatabase | null = null;

// Nothing marks a load as under way: calls that overlap the first load each
// send their own, and all of them answer the same handle text. A refused load
// stores nothing, so the next call tries again.
export async function getDatabase(): Promise<SqlDatabase> {
  if (sharedDatabase) {
    return sharedDatabase;
  }
  sharedDatabase = await SqlDatabase.load(DATABASE_URL);
  return sharedDatabase;
}

// The page forgets the handle only when it is unloaded; tests that start a
// fresh host each need the same.
export function resetDatabaseHandleForTests(): void {
  sharedDatabase = null;
}
