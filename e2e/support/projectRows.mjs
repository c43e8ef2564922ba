// The one statement that stores project rows, for the end-to-end tests and
// the benchmarks alike. A row names the columns it sets by the table's own
// names; the table's defaults fill the rest. So nothing here lists the
// table's columns: a name the table lacks fails the insert ("table projects
// has no column named ..."), and a column added to the schema takes its
// default without a change here. Plain JavaScript like programs.mjs, so that
// the benchmarks run it under Node; projectRows.d.mts gives its types.

// All rows must name the same columns in the same order, since one
// multi-row insert binds them in one list.
export function projectsInsert(rows) {
  if (rows.length === 0) throw new Error("no project rows to store");
  const columns = Object.keys(rows[0]);
  if (columns.length === 0) throw new Error("a project row names no column");
  for (const row of rows) {
    const named = Object.keys(row);
    if (named.length !== columns.length || named.some((column, at) => column !== columns[at])) {
      throw new Error(`project rows name different columns: ${columns.join(",")} and ${named.join(",")}`);
    }
  }
  const placeholders = `(${columns.map(() => "?").join(",")})`;
  return {
    query: `INSERT INTO projects (${columns.join(",")}) VALUES ${rows.map(() => placeholders).join(",")}`,
    values: rows.flatMap((row) => columns.map((column) => row[column])),
  };
}
