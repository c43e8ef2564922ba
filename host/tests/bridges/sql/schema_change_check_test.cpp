// What the schema change check looks at: the objects a change makes or
// alters and the views and triggers that name them, never the rest of the
// database. Before, every view and every table with a trigger was prepared
// again at each CREATE, which at 600 chained views took seconds.
#include "bridges/sql/schema_change_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridges/sql/sql_test_support.h"
#include "bridges/sql/sqlite_handles.h"
#include "bridges/sql/statement_authorizer.h"

namespace tarnwick::bridges::sql {
namespace {

// A database as another program may have made it: a chain of views, tables
// whose triggers write to tables that do not exist yet, and views of a
// table that does not exist yet.
constexpr const char* kSchema =
    "CREATE TABLE base (id INTEGER PRIMARY KEY, name TEXT);"
    "CREATE VIEW c_0 AS SELECT id, name FROM base WHERE id > 0;"
    "CREATE VIEW c_1 AS SELECT id, name FROM c_0 WHERE id > 0;"
    "CREATE VIEW c_2 AS SELECT id, name FROM c_1 WHERE id > 0;"
    "CREATE VIEW c_3 AS SELECT id, name FROM c_2 WHERE id > 0;"
    "CREATE TABLE t_1 (x); CREATE TRIGGER w_1 AFTER INSERT ON t_1 BEGIN INSERT INTO missing_1 "
    "VALUES (new.x); END;"
    "CREATE TABLE t_2 (x); CREATE TRIGGER w_2 AFTER INSERT ON t_2 BEGIN INSERT INTO missing_2 "
    "VALUES (new.x); END;"
    "CREATE TABLE t_3 (x); CREATE TRIGGER w_3 AFTER INSERT ON t_3 BEGIN INSERT INTO \"T_2\" "
    "VALUES (new.x); END;"
    "CREATE VIEW early AS SELECT a FROM not_yet;"
    "CREATE VIEW later AS SELECT a FROM early;";

class SchemaChangeCheckTest : public ::testing::Test {
 protected:
  SchemaChangeCheckTest() {
    db_ = test_support::in_memory_database();
    sqlite3_exec(db_.get(), kSchema, nullptr, nullptr, nullptr);
    authorizer_.install(db_.get());
  }

  // Runs sql under the check; the names it looked at, sorted.
  std::vector<std::string> looked_at_running(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_.get());
    StatementHandle statement(raw);
    SchemaChangeCheck check(db_.get(), statement.get(), authorizer_, verified_);
    EXPECT_EQ(sqlite3_step(statement.get()), SQLITE_DONE) << sqlite3_errmsg(db_.get());
    check.finish();
    std::vector<std::string> names = check.looked_at();
    std::sort(names.begin(), names.end());
    return names;
  }

  StatementAuthorizer authorizer_;  // before db_: it must outlive the connection
  DatabaseHandle db_;
  VerifiedSchema verified_;
};

TEST_F(SchemaChangeCheckTest, LooksOnlyAtWhatTheChangeMakesAndWhatNamesIt) {
  const struct {
    std::string sql;
    std::vector<std::string> looked_at;
  } cases[] = {
      {"CREATE TABLE unrelated (x)", {"unrelated"}},
      {"CREATE TABLE IF NOT EXISTS base (id)", {}},
      {"CREATE VIEW c_4 AS SELECT id, name FROM c_3 WHERE id > 0", {"c_4"}},
      // The trigger's target now resolves, and so do the triggers of tables
      // whose triggers write to its table.
      {"CREATE TABLE missing_2 (x)", {"missing_2", "t_2", "t_3"}},
      {"CREATE TABLE not_yet (a)", {"early", "later", "not_yet"}},
      {"CREATE TRIGGER w_1b AFTER DELETE ON t_1 BEGIN SELECT 1; END", {"t_1"}},
      {"CREATE INDEX by_x ON t_1 (x)", {"t_1"}},
      // Each case runs on what the ones before made: c_4 is a view of c_3.
      {"ALTER TABLE base ADD COLUMN extra", {"base", "c_0", "c_1", "c_2", "c_3", "c_4"}},
      {"ALTER TABLE t_1 ADD COLUMN y", {"t_1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(looked_at_running(c.sql), c.looked_at);
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
