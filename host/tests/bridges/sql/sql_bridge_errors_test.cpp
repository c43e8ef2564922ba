// The texts with which the bridge refuses a call.
#include <gtest/gtest.h>

#include <fstream>

#include "bridges/sql/sql_bridge.h"
#include "sql_test_support.h"

namespace tarnwick::bridges::sql {
namespace {

using commands::Json;
using namespace test_support;

// folder_ is declared before bridge_, so the folder exists when the bridge is built on it with
// default options.
class SqlErrorsTest : public ::testing::Test {
 protected:
  TemporaryFolder folder_;
  SqlBridge bridge_{folder_.path()};
};

struct DatabaseErrorCase {
  std::string query;
  commands::Json values;
  std::string error;
};

// Each case runs through both execute and select. The text carries SQLite's extended code, for
// example 787 for a foreign key, 2067 for a unique and 1299 for a not-null constraint, and 1 for
// syntax and name errors.
TEST_F(SqlErrorsTest, DatabaseFailuresCarryTheExtendedCodeAndLeaveThePoolUsable) {
  load(bridge_);
  execute(bridge_, "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)");
  execute(bridge_,
          "CREATE TABLE tasks (id INTEGER PRIMARY KEY, project_id INTEGER NOT NULL,"
          "FOREIGN KEY(project_id) REFERENCES projects(id))");
  execute(bridge_, "CREATE TABLE categories (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)");
  execute(bridge_, "INSERT INTO categories (name) VALUES ('Media')");

  const std::vector<DatabaseErrorCase> cases = {
      // Foreign keys are enforced on every connection.
      {"INSERT INTO tasks (project_id) VALUES (?)", Json::array({99}),
       "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
      {"INSERT INTO categories (name) VALUES (?)", Json::array({"Media"}),
       "error returned from database: (code: 2067) UNIQUE constraint failed: categories.name"},
      {"INSERT INTO tasks (project_id) VALUES (NULL)", Json::array(),
       "error returned from database: (code: 1299) NOT NULL constraint failed: tasks.project_id"},
      {"SELEC 1", Json::array(),
       "error returned from database: (code: 1) near \"SELEC\": syntax error"},
      {"SELECT missing_column FROM projects", Json::array(),
       "error returned from database: (code: 1) no such column: missing_column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    for (const char* command : {"execute", "select"}) {
      EXPECT_EQ(error_of(bridge_, command, statement(c.query, c.values)), c.error);
    }
  }
  // After ten failed calls the pool still answers, and the refused duplicate left only the first
  // row.
  EXPECT_EQ(select(bridge_, "SELECT name FROM categories").dump(), R"([{"name":"Media"}])");
}

TEST_F(SqlErrorsTest, StatementsBeforeAnyLoadAreRefused) {
  const Json select_one = statement("SELECT 1");
  // Before any load, select, execute and close are all refused, and the refusal names the URL
  // asked for.
  EXPECT_EQ(error_of(bridge_, "select", select_one), "database sqlite:tarnwick.db not loaded");
  EXPECT_EQ(error_of(bridge_, "execute", select_one), "database sqlite:tarnwick.db not loaded");
  EXPECT_EQ(error_of(bridge_, "close", {{"db", kDb}}), "database sqlite:tarnwick.db not loaded");

  load(bridge_);
  commands::Json other = select_one;
  // Loading one URL does not make a different one usable.
  other["db"] = "sqlite:other.db";
  EXPECT_EQ(error_of(bridge_, "select", other), "database sqlite:other.db not loaded");
}

TEST_F(SqlErrorsTest, RefusesUrlsOfAnotherKindOrThatLeaveTheApplicationFolder) {
  // Each URL is refused: a missing or upper-case scheme, an empty name, an absolute path, a step
  // up (even "a/../x.db", which would end inside the folder), an in-memory name, or an embedded
  // NUL.
  const std::vector<std::string> urls = {
      "tarnwick.db",
      "postgres:tarnwick.db",
      "SQLITE:tarnwick.db",
      "sqlite:",
      "sqlite:/tmp/x.db",
      "sqlite://tmp/x.db",
      "sqlite:../x.db",
      "sqlite:a/../../x.db",
      "sqlite:a/../x.db",
      "sqlite::memory:",
      std::string("sqlite:a.db\0b", 13),
  };
  for (const auto& url : urls) {
    EXPECT_EQ(error_of(bridge_, "load", {{"db", url}}), "invalid connection url: " + url);
  }
  // No refused load left any file in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(SqlErrorsTest, LoadOpensNamesInsideTheFolderAndCreatesTheFolder) {
  TemporaryFolder base;
  const auto app_folder = base.path() / "data" / "com.local.tarnwick";
  // The application folder does not exist yet, and load must create it.
  SqlBridge bridge(app_folder);
  // A successful load answers with the URL it was given.
  EXPECT_EQ(load(bridge, "sqlite:tarnwick.db"), Json("sqlite:tarnwick.db"));
  EXPECT_TRUE(std::filesystem::is_regular_file(app_folder / "tarnwick.db"));
  // A ":" after the first one is part of the name.
  EXPECT_EQ(load(bridge, "sqlite:a:b.db"), Json("sqlite:a:b.db"));
  EXPECT_TRUE(std::filesystem::is_regular_file(app_folder / "a:b.db"));
}

TEST_F(SqlErrorsTest, LoadFailsWhenTheFolderCannotBeMadeOrTheFileOpened) {
  const auto blocked = folder_.path() / "not-a-folder";
  // A regular file stands where a parent folder is needed, so creating the application folder
  // below it fails.
  std::ofstream(blocked) << "x";
  SqlBridge bridge(blocked / "com.local.tarnwick");
  const std::string error = error_of(bridge, "load", {{"db", kDb}});
  // rfind with position 0 checks for a prefix only, because the reason that follows comes from the
  // system and varies.
  EXPECT_EQ(error.rfind("unable to create the application folder " +
                            (blocked / "com.local.tarnwick").string() + ": ",
                        0),
            0u)
      << error;

  // A directory at the database's path makes SQLite's open fail with code 14. This uses bridge_ on
  // its own folder, not the blocked one.
  std::filesystem::create_directory(folder_.path() / "tarnwick.db");
  EXPECT_EQ(error_of(bridge_, "load", {{"db", kDb}}),
            "error returned from database: (code: 14) unable to open database file");
}

struct ArgumentCase {
  std::string command;
  commands::Json args;
  std::string error;
};

// Each text names the key, the command, and whether the key is missing or of the wrong type.
TEST_F(SqlErrorsTest, RefusesMalformedArguments) {
  load(bridge_);
  const std::vector<ArgumentCase> cases = {
      {"load", Json::object(),
       "invalid args `db` for command `load`: command load missing required key db"},
      {"load",
       {{"db", 5}},
       "invalid args `db` for command `load`: invalid type: integer `5`, expected a string"},
      {"select",
       {{"query", "SELECT 1"}},
       "invalid args `db` for command `select`: command select missing required key db"},
      {"execute",
       {{"db", kDb}},
       "invalid args `query` for command `execute`: command execute missing required key query"},
      {"execute",
       {{"db", kDb}, {"query", "SELECT 1"}, {"values", "x"}},
       "invalid args `values` for command `execute`: invalid type: string \"x\", expected a "
       "sequence"},
      {"select",
       {{"db", kDb}, {"query", "SELECT ?"}, {"values", {{"a", 1}}}},
       "invalid args `values` for command `select`: invalid type: map, expected a sequence"},
      {"close",
       {{"db", nullptr}},
       "invalid args `db` for command `close`: invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    // The args are printed on failure, since several cases share a command.
    EXPECT_EQ(error_of(bridge_, c.command, c.args), c.error) << c.args.dump();
  }
}

// A command the bridge does not know is left for another handler.
TEST_F(SqlErrorsTest, LeavesUnknownCommandsUntouched) {
  bool answered = false;
  commands::CommandRequest request;
  request.name = "migrate";
  request.args = {{"db", kDb}};
  request.responder = commands::Responder([&](commands::CommandResult) { answered = true; });
  // handle returns false and the responder is never called, so no answer is sent twice.
  EXPECT_FALSE(bridge_.handle(request));
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tarnwick::bridges::sql
