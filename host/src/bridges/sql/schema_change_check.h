// What a statement of the page that changes the schema may leave behind: no
// table, view or trigger that calls a function the authorizer refuses.
//
// SQLite resolves the body of a trigger, the query of a view and a column's
// default only when a later statement uses them, so the authorizer does not
// see their functions when they are created. Left in place, such an object
// would make every later plain insert into its table fail, in this run and
// every later one. So a statement that may change the schema runs inside a
// savepoint; when it has changed the schema, each table and view that the
// change can affect (schema_change_scope.h: what it made or altered, and the
// views and triggers that name those) is used once by statements that are
// prepared but never run (a select, an insert, an update of every column, a
// delete), which makes SQLite resolve all their triggers, defaults, checks
// and generated columns, and the definition of a table made or altered is
// prepared again apart, which resolves the checks and generated columns that
// ALTER TABLE added. A refused function found that way undoes the statement,
// which then fails with the refusal. Nothing else is looked at, so the check
// costs what the change reaches, not what the database holds.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bridges/sql/schema_change_scope.h"
#include "bridges/sql/statement_authorizer.h"

namespace tarnwick::bridges::sql {

// The table definitions found to call no refused function on one
// connection.
using VerifiedSchema = std::unordered_set<std::string>;

// True when statement is a CREATE or an ALTER: only these add schema objects.
bool may_change_schema(sqlite3_stmt* statement);

// Around the steps of one such statement on db, whose authorizer is given.
class SchemaChangeCheck {
 public:
  // Reads the schema as it is and opens the savepoint, before statement
  // runs. verified belongs to db and outlives this object. Throws
  // DatabaseError.
  SchemaChangeCheck(sqlite3* db, sqlite3_stmt* statement, StatementAuthorizer& authorizer,
                    VerifiedSchema& verified);
  // Undoes the statement unless finish succeeded.
  ~SchemaChangeCheck();
  SchemaChangeCheck(const SchemaChangeCheck&) = delete;
  SchemaChangeCheck& operator=(const SchemaChangeCheck&) = delete;

  // Once the statement is done: keeps what it did, or undoes it and throws
  // DatabaseError with the refusal (code 23) when a schema object now calls
  // a refused function.
  void finish();

  // The tables and views that finish looked at, by name.
  [[nodiscard]] const std::vector<std::string>& looked_at() const { return looked_at_; }

 private:
  sqlite3* db_;
  StatementAuthorizer& authorizer_;
  VerifiedSchema& verified_;
  // In autocommit the versions are read before the savepoint: reading them
  // inside it would start the transaction with a read, which a write of
  // another instance could then make fail at once instead of being waited for.
  bool versions_read_ = false;
  std::int64_t versions_before_ = 0;
  std::optional<SchemaBefore> before_;
  bool open_ = false;
  std::vector<std::string> looked_at_;
};

}  // namespace tarnwick::bridges::sql
