// SQL texts a hostile page could send: each is refused with a clear text,
// reaches nothing outside the database it names, leaves no transaction open
// and leaves the pooled connection fit for the next call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridges/sql/connection.h"
#include "bridges/sql/connection_url.h"
#include "bridges/sql/sql_bridge.h"
#include "bridges/sql/statement_authorizer.h"
#include "sql_test_support.h"

namespace tarnwick::bridges::sql {
namespace {

using commands::Json;
using namespace test_support;

std::string refused(std::string_view text) {
  return "error returned from database: (code: 23) " + std::string(text);
}

struct HostileCase {
  std::string query;
  commands::Json values;
  std::string error;
  // A file the statement must not have made, inside the test's folder.
  std::string no_file = "";
};

class SqlHostileInputTest : public ::testing::Test {
 protected:
  SqlHostileInputTest() {
    // One connection: the call after a hostile one gets the same connection.
    SqlBridgeOptions options;
    options.max_connections = 1;
    bridge_ = std::make_unique<SqlBridge>(folder_.path(), options);
    load(*bridge_);
    execute(*bridge_, "CREATE TABLE t (v TEXT)");
  }

  std::string path_of(const std::string& name) const { return (folder_.path() / name).string(); }

  // Every hostile call leaves the connection and the file as they were: the
  // same connection answers, holds no lock against another one, and t has
  // only the rows written outside any hostile call.
  void expect_untouched(const std::string& rows) {
    EXPECT_EQ(select(*bridge_, "SELECT v FROM t ORDER BY rowid").dump(), rows);
    PlainDatabase outside(folder_.path() / "tarnwick.db");
    outside.run(
        "PRAGMA busy_timeout = 0; CREATE TABLE IF NOT EXISTS outside (a); "
        "INSERT INTO outside VALUES (1)");
  }

  TemporaryFolder folder_;
  std::unique_ptr<SqlBridge> bridge_;
};

TEST_F(SqlHostileInputTest, StatementsThatReachNativeMemoryOrOtherFilesAreRefused) {
  const std::vector<HostileCase> cases = {
      {"SELECT hex(fts3_tokenizer('simple'))", Json::array(), refused(kNativeFunctionRefusedText)},
      // SQLite honours a bound argument even with the tokenizer switch off.
      {"SELECT fts3_tokenizer(?)", Json::array({"simple"}), refused(kNativeFunctionRefusedText)},
      {"SELECT fts3_tokenizer('evil', X'4141414141414141')", Json::array(),
       refused(kNativeFunctionRefusedText)},
      {"SELECT FTS3_TOKENIZER('evil', ?)", Json::array({"AAAAAAAA"}),
       refused(kNativeFunctionRefusedText)},
      {"SELECT load_extension('x')", Json::array(), refused(kNativeFunctionRefusedText)},
      {"ATTACH DATABASE '" + path_of("other.db") + "' AS o", Json::array(),
       refused(kAttachRefusedText), "other.db"},
      {"attach 'file:" + path_of("uri.db") + "?mode=rwc' as o", Json::array(),
       refused(kAttachRefusedText), "uri.db"},
      {"ATTACH ? AS o", Json::array({path_of("bound.db")}), refused(kAttachRefusedText),
       "bound.db"},
      {"ATTACH ':memory:' AS m", Json::array(), refused(kAttachRefusedText)},
      {"ATTACH '' AS m", Json::array(), refused(kAttachRefusedText)},
      {"DETACH DATABASE o", Json::array(), refused(kDetachRefusedText)},
      {"VACUUM INTO '" + path_of("copy.db") + "'", Json::array(), refused(kVacuumIntoRefusedText),
       "copy.db"},
      {"vacuum main into ?", Json::array({path_of("bound-copy.db")}),
       refused(kVacuumIntoRefusedText), "bound-copy.db"},
      {"PRAGMA trusted_schema = ON", Json::array(), refused(kSafetyPragmaRefusedText)},
      {"PRAGMA main.writable_schema = 1", Json::array(), refused(kSafetyPragmaRefusedText)},
      {"PRAGMA temp_store_directory = '/tmp'", Json::array(), refused(kSafetyPragmaRefusedText)},
      {"PRAGMA locking_mode = EXCLUSIVE", Json::array(), refused(kLockingModeRefusedText)},
      {"pragma main.locking_mode=exclusive", Json::array(), refused(kLockingModeRefusedText)},
      // Defensive mode: the schema is written only through DDL.
      {"UPDATE sqlite_schema SET sql = 'x' WHERE name = 't'", Json::array(),
       "error returned from database: (code: 1) table sqlite_master may not be modified"},
      // The refusal stops the query: what follows it does not run.
      {"SELECT fts3_tokenizer('evil', ?); INSERT INTO t VALUES ('after')",
       Json::array({"AAAAAAAA"}), refused(kNativeFunctionRefusedText)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    for (const char* command : {"execute", "select"}) {
      EXPECT_EQ(error_of(*bridge_, command, statement(c.query, c.values)), c.error);
    }
    if (!c.no_file.empty()) {
      EXPECT_FALSE(std::filesystem::exists(folder_.path() / c.no_file));
    }
    expect_untouched("[]");
  }
}

// Planting a pointer is refused, so the tokenizer is unknown rather than a
// call through the planted address.
TEST_F(SqlHostileInputTest, AVirtualTableCannotUseAPlantedTokenizer) {
  error_of(*bridge_, "select",
           {{"db", kDb},
            {"query", "SELECT fts3_tokenizer('evil', ?)"},
            {"values", Json::array({"AAAAAAAA"})}});
  EXPECT_EQ(error_of(*bridge_, "execute",
                     {{"db", kDb}, {"query", "CREATE VIRTUAL TABLE v USING fts3(tokenize=evil)"}}),
            "error returned from database: (code: 1) unknown tokenizer: evil");
  // The tokenizers SQLite brings stay usable.
  execute(*bridge_, "CREATE VIRTUAL TABLE words USING fts3(body, tokenize=porter)");
  execute(*bridge_, "INSERT INTO words (body) VALUES ('running late')");
  EXPECT_EQ(select(*bridge_, "SELECT body FROM words WHERE body MATCH 'run'").dump(),
            R"([{"body":"running late"}])");
  expect_untouched("[]");
}

// The schema is not trusted: a view calls no function that is unsafe there,
// and the page cannot make it trusted (see the table above). The page cannot
// create such a view either (see below); a file written elsewhere can hold one.
TEST_F(SqlHostileInputTest, AViewCannotCallANativeFunction) {
  PlainDatabase(folder_.path() / "tarnwick.db")
      .run("CREATE VIEW leak AS SELECT fts3_tokenizer('simple') AS p");
  EXPECT_EQ(error_of(*bridge_, "select", {{"db", kDb}, {"query", "SELECT p FROM leak"}}),
            "error returned from database: (code: 1) unsafe use of fts3_tokenizer()");
  expect_untouched("[]");
}

// Only setting them is refused: reading a safety setting answers its value.
TEST_F(SqlHostileInputTest, TheGuardedPragmasCanStillBeRead) {
  EXPECT_EQ(select(*bridge_, "PRAGMA locking_mode"),
            commands::Json::parse(R"([{"locking_mode":"normal"}])"));
  EXPECT_EQ(select(*bridge_, "PRAGMA trusted_schema"),
            commands::Json::parse(R"([{"trusted_schema":0}])"));
}

TEST_F(SqlHostileInputTest, AVacuumOfTheDatabaseItselfStillRuns) {
  execute(*bridge_, "INSERT INTO t VALUES ('kept')");
  execute(*bridge_, "VACUUM");
  expect_untouched(R"([{"v":"kept"}])");
}

TEST_F(SqlHostileInputTest, ACallNeverLeavesATransactionOpen) {
  const std::string left_open(kTransactionLeftOpenText);
  const std::string note(kTransactionRolledBackNote);
  const std::vector<HostileCase> cases = {
      {"BEGIN; INSERT INTO t VALUES ('x')", Json::array(), left_open},
      {"BEGIN IMMEDIATE", Json::array(), left_open},
      {"BEGIN EXCLUSIVE; INSERT INTO t VALUES (?)", Json::array({"x"}), left_open},
      {"SAVEPOINT s; INSERT INTO t VALUES ('x')", Json::array(), left_open},
      {"BEGIN; SAVEPOINT s; RELEASE s", Json::array(), left_open},
      {"BEGIN; INSERT INTO t VALUES ('x'); INSERT INTO nowhere VALUES (1); COMMIT", Json::array(),
       "error returned from database: (code: 1) no such table: nowhere" + note},
      {"SAVEPOINT s; INSERT INTO t VALUES ('x'); INSERT INTO t VALUES (1, 2); RELEASE s",
       commands::Json::array(),
       "error returned from database: (code: 1) table t has 1 columns but 2 "
       "values were supplied" +
           note},
      {"COMMIT", Json::array(),
       "error returned from database: (code: 1) cannot commit - no transaction is active"},
      {"ROLLBACK", Json::array(),
       "error returned from database: (code: 1) cannot rollback - no transaction is active"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    for (const char* command : {"execute", "select"}) {
      EXPECT_EQ(error_of(*bridge_, command, statement(c.query, c.values)), c.error);
      expect_untouched("[]");
    }
  }
}

TEST_F(SqlHostileInputTest, AWholeTransactionInOneCallStillCommits) {
  EXPECT_EQ(execute(*bridge_,
                    "BEGIN; INSERT INTO t VALUES ('a'); INSERT INTO t VALUES ('b'); "
                    "COMMIT")
                .dump(),
            "[2,2]");
  execute(*bridge_, "SAVEPOINT s; INSERT INTO t VALUES ('c'); RELEASE s");
  execute(*bridge_, "INSERT INTO t VALUES ('d'); BEGIN; INSERT INTO t VALUES ('e'); ROLLBACK");
  // The statements before the transaction that was left open stay done.
  EXPECT_EQ(error_of(*bridge_, "execute",
                     {{"db", kDb},
                      {"query",
                       "INSERT INTO t VALUES ('f'); BEGIN; "
                       "INSERT INTO t VALUES ('g')"}}),
            kTransactionLeftOpenText);
  expect_untouched(R"([{"v":"a"},{"v":"b"},{"v":"c"},{"v":"d"},{"v":"f"}])");
}

TEST_F(SqlHostileInputTest, AQueryWithANulByteIsRefusedWhole) {
  using namespace std::string_literals;
  const std::vector<HostileCase> cases = {
      {"INSERT INTO t VALUES ('a');\0DROP TABLE t"s, Json::array(), nul_in_query_text(27)},
      {"\0"s, Json::array(), nul_in_query_text(0)},
      {"INSERT INTO t VALUES ('a\0b')"s, Json::array(), nul_in_query_text(24)},
  };
  for (const auto& c : cases) {
    for (const char* command : {"execute", "select"}) {
      EXPECT_EQ(error_of(*bridge_, command, statement(c.query, c.values)), c.error);
    }
  }
  EXPECT_EQ(nul_in_query_text(27), "query holds a NUL byte at offset 27: nothing was run");
  // A NUL in a bound value is data, not part of the query.
  execute(*bridge_, "INSERT INTO t VALUES (?)", Json::array({"x\0y"s}));
  EXPECT_EQ(select(*bridge_, "SELECT length(CAST(v AS BLOB)) AS n FROM t").dump(), R"([{"n":3}])");
}

// Settings of the connection: a pooled connection serves later calls for up
// to half an hour, so no call may change what the later ones find. Setting
// one is refused; what a later call reads is what it read before.
struct SettingCase {
  std::string query;
  std::string error;
  // What a later call asks; it must answer as it did before the setting.
  std::string later = "";
};

std::string setting_refused(std::string_view name) {
  return refused(connection_setting_refused_text(name));
}

TEST_F(SqlHostileInputTest, SettingsOfTheConnectionAreRefusedAndLaterCallsFindThemUnchanged) {
  const std::string journal = refused(kJournalModeRefusedText);
  const std::vector<SettingCase> cases = {
      {"PRAGMA journal_mode = MEMORY", journal, "PRAGMA journal_mode"},
      {"pragma main.journal_mode=delete", journal, "PRAGMA journal_mode"},
      {"PRAGMA journal_mode = OFF", journal, "PRAGMA journal_mode"},
      {"PRAGMA temp.journal_mode = MEMORY", journal, "PRAGMA temp.journal_mode"},
      {"PRAGMA synchronous = OFF", setting_refused("synchronous"), "PRAGMA synchronous"},
      {"PRAGMA synchronous = 1", setting_refused("synchronous"), "PRAGMA synchronous"},
      {"PRAGMA foreign_keys = OFF", setting_refused("foreign_keys"), "PRAGMA foreign_keys"},
      {"PRAGMA FOREIGN_KEYS(0)", setting_refused("foreign_keys"), "PRAGMA foreign_keys"},
      {"PRAGMA query_only = 1", setting_refused("query_only"), "PRAGMA query_only"},
      {"PRAGMA busy_timeout = 0", setting_refused("busy_timeout"), "PRAGMA busy_timeout"},
      {"PRAGMA defer_foreign_keys = 1", setting_refused("defer_foreign_keys"),
       "PRAGMA defer_foreign_keys"},
      {"PRAGMA ignore_check_constraints = 1", setting_refused("ignore_check_constraints"),
       "PRAGMA ignore_check_constraints"},
      {"PRAGMA recursive_triggers = 0", setting_refused("recursive_triggers"),
       "PRAGMA recursive_triggers"},
      {"PRAGMA case_sensitive_like = 1", setting_refused("case_sensitive_like"),
       "SELECT 'a' LIKE 'A' AS m"},
      {"PRAGMA reverse_unordered_selects = 1", setting_refused("reverse_unordered_selects"),
       "PRAGMA reverse_unordered_selects"},
      {"PRAGMA full_column_names = 1", setting_refused("full_column_names"),
       "PRAGMA full_column_names"},
      {"PRAGMA short_column_names = 0", setting_refused("short_column_names"),
       "PRAGMA short_column_names"},
      {"PRAGMA count_changes = 1", setting_refused("count_changes"), "PRAGMA count_changes"},
      {"PRAGMA empty_result_callbacks = 1", setting_refused("empty_result_callbacks"),
       "PRAGMA empty_result_callbacks"},
      {"PRAGMA legacy_alter_table = 1", setting_refused("legacy_alter_table"),
       "PRAGMA legacy_alter_table"},
      {"PRAGMA read_uncommitted = 1", setting_refused("read_uncommitted"),
       "PRAGMA read_uncommitted"},
      {"PRAGMA main.cache_size = 1", setting_refused("cache_size"), "PRAGMA cache_size"},
      {"PRAGMA default_cache_size = 10", setting_refused("default_cache_size"),
       "PRAGMA cache_size"},
      {"PRAGMA cache_spill = 0", setting_refused("cache_spill"), "PRAGMA cache_spill"},
      {"PRAGMA max_page_count = 1", setting_refused("max_page_count"), "PRAGMA max_page_count"},
      {"PRAGMA mmap_size = 1048576", setting_refused("mmap_size"), "PRAGMA mmap_size"},
      {"PRAGMA temp_store = MEMORY", setting_refused("temp_store"), "PRAGMA temp_store"},
      {"PRAGMA threads = 4", setting_refused("threads"), "PRAGMA threads"},
      {"PRAGMA wal_autocheckpoint = 0", setting_refused("wal_autocheckpoint"),
       "PRAGMA wal_autocheckpoint"},
      {"PRAGMA journal_size_limit = 0", setting_refused("journal_size_limit"),
       "PRAGMA journal_size_limit"},
      {"PRAGMA secure_delete = 0", setting_refused("secure_delete"), "PRAGMA secure_delete"},
      {"PRAGMA automatic_index = 0", setting_refused("automatic_index"), "PRAGMA automatic_index"},
      {"PRAGMA analysis_limit = 1", setting_refused("analysis_limit"), "PRAGMA analysis_limit"},
      {"PRAGMA cell_size_check = 1", setting_refused("cell_size_check"), "PRAGMA cell_size_check"},
      {"PRAGMA fullfsync = 1", setting_refused("fullfsync"), "PRAGMA fullfsync"},
      {"PRAGMA checkpoint_fullfsync = 1", setting_refused("checkpoint_fullfsync"),
       "PRAGMA checkpoint_fullfsync"},
      {"PRAGMA schema_version = 99", setting_refused("schema_version"), "PRAGMA schema_version"},
      // Settings of the whole process; the values would do no harm if taken.
      {"PRAGMA soft_heap_limit = 1099511627776", setting_refused("soft_heap_limit"),
       "PRAGMA soft_heap_limit"},
      {"PRAGMA hard_heap_limit = 1099511627776", setting_refused("hard_heap_limit"),
       "PRAGMA hard_heap_limit"},
      // A pragma SQLite does not know sets nothing, but is no exception.
      {"PRAGMA no_such_setting = 1", setting_refused("no_such_setting")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Json before = c.later.empty() ? Json() : select(*bridge_, c.later);
    for (const char* command : {"execute", "select"}) {
      EXPECT_EQ(error_of(*bridge_, command, statement(c.query)), c.error);
    }
    if (!c.later.empty()) {
      EXPECT_EQ(select(*bridge_, c.later), before);
    }
    expect_untouched("[]");
  }
  // A value that names what to read, asks for an action or is data of the
  // file itself is still taken.
  execute(*bridge_, "PRAGMA user_version = 7");
  EXPECT_EQ(select(*bridge_, "PRAGMA user_version").dump(), R"([{"user_version":7}])");
  execute(*bridge_, "PRAGMA application_id = 5");
  EXPECT_EQ(select(*bridge_, "PRAGMA table_info(t)").size(), 1U);
  EXPECT_EQ(select(*bridge_, "SELECT name FROM pragma_table_info(?)", Json::array({"t"})).dump(),
            R"([{"name":"v"}])");
  EXPECT_EQ(select(*bridge_, "PRAGMA integrity_check(1)").dump(), R"([{"integrity_check":"ok"}])");
  EXPECT_EQ(select(*bridge_, "PRAGMA foreign_key_check(t)").dump(), "[]");
  select(*bridge_, "PRAGMA wal_checkpoint(TRUNCATE)");
  execute(*bridge_, "PRAGMA incremental_vacuum(1)");
  execute(*bridge_, "PRAGMA optimize");
  for (const char* read : {"PRAGMA journal_mode", "PRAGMA foreign_keys", "PRAGMA busy_timeout",
                           "PRAGMA synchronous", "PRAGMA query_only"}) {
    SCOPED_TRACE(read);
    EXPECT_EQ(select(*bridge_, read).size(), 1U);
  }
  EXPECT_EQ(select(*bridge_, "PRAGMA journal_mode").dump(), R"([{"journal_mode":"wal"}])");
}

// The settings that weakened later calls most, shown on those calls: foreign
// keys stay on, the connection stays writable, and it still waits 5 s for a
// write of another connection.
TEST_F(SqlHostileInputTest, ALaterCallIsNotWeakenedByASettingTriedBefore) {
  execute(*bridge_, "CREATE TABLE parent (id INTEGER PRIMARY KEY)");
  execute(*bridge_, "CREATE TABLE child (parent_id INTEGER NOT NULL REFERENCES parent(id))");
  error_of(*bridge_, "execute", statement("PRAGMA foreign_keys = OFF"));
  EXPECT_EQ(error_of(*bridge_, "execute", statement("INSERT INTO child VALUES (99)")),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  error_of(*bridge_, "execute", statement("PRAGMA query_only = 1"));
  EXPECT_EQ(execute(*bridge_, "INSERT INTO parent VALUES (1)").dump(), "[1,1]");
  error_of(*bridge_, "execute", statement("PRAGMA busy_timeout = 0"));
  EXPECT_EQ(select(*bridge_, "PRAGMA busy_timeout").dump(), R"([{"timeout":5000}])");
}

// The write-ahead log of the open database, emptied by a checkpoint, looks
// like an empty file: loaded as a database it would be given a header while
// the database writes into it.
TEST_F(SqlHostileInputTest, ALoadOfAFileBesideTheDatabaseIsRefusedAndLeavesItUntouched) {
  execute(*bridge_, "INSERT INTO t VALUES ('kept')");
  select(*bridge_, "PRAGMA wal_checkpoint(TRUNCATE)");
  const auto log = folder_.path() / "tarnwick.db-wal";
  ASSERT_TRUE(std::filesystem::exists(log));
  ASSERT_EQ(std::filesystem::file_size(log), 0U);
  for (const std::string url : {"sqlite:tarnwick.db-wal", "sqlite:./TARNWICK.DB-WAL.",
                                "sqlite:tarnwick.db-shm", "sqlite:tarnwick.db-journal"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(error_of(*bridge_, "load", {{"db", url}}), companion_file_text(url));
  }
  EXPECT_EQ(std::filesystem::file_size(log), 0U);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "tarnwick.db-journal"));
  execute(*bridge_, "INSERT INTO t VALUES ('after')");
  expect_untouched(R"([{"v":"kept"},{"v":"after"}])");
  PlainDatabase outside(folder_.path() / "tarnwick.db");
  EXPECT_EQ(outside.text_of("PRAGMA integrity_check"), "ok");
}

// Schema objects that call a refused function: SQLite resolves a trigger's
// body, a view's query and a default only when a later statement uses them,
// and each would then make every later write to its table fail, at every
// later start too. They are refused when they are made, and leave nothing.
TEST_F(SqlHostileInputTest, SchemaObjectsThatCallARefusedFunctionAreRefusedWhenMade) {
  execute(*bridge_, "CREATE VIEW w AS SELECT v FROM t");
  expect_untouched("[]");
  const std::string schema_before = select(*bridge_, "SELECT name FROM sqlite_schema").dump();
  const std::vector<std::string> cases = {
      "CREATE TRIGGER a AFTER INSERT ON t BEGIN SELECT load_extension('x'); END",
      "CREATE TRIGGER b BEFORE INSERT ON t BEGIN SELECT FTS3_TOKENIZER('simple'); END",
      "CREATE TRIGGER c AFTER UPDATE OF v ON t BEGIN SELECT fts3_tokenizer('simple'); END",
      "CREATE TRIGGER d AFTER DELETE ON t WHEN load_extension('x') BEGIN SELECT 1; END",
      "CREATE TRIGGER e AFTER INSERT ON t BEGIN INSERT INTO t SELECT load_extension(v) "
      "FROM w; END",
      "CREATE TRIGGER f INSTEAD OF INSERT ON w BEGIN SELECT load_extension('x'); END",
      "CREATE TRIGGER main.g AFTER INSERT ON main.t BEGIN SELECT load_extension('x'); END",
      "CREATE VIEW h AS SELECT fts3_tokenizer('simple')",
      "CREATE VIEW i AS SELECT \"load_extension\"('x') AS p",
      "CREATE VIEW main.j AS SELECT FTS3_TOKENIZER('simple') AS p",
      "CREATE TABLE k (x DEFAULT (load_extension('x')))",
      "CREATE TABLE l (x CHECK (load_extension(x)))",
      "CREATE TABLE m (x, y AS (fts3_tokenizer(x)))",
      "CREATE TABLE n (x, y AS (load_extension(x)) STORED)",
      "CREATE TABLE o AS SELECT load_extension('x') AS p",
      "CREATE INDEX p ON t (v) WHERE load_extension(v)",
      "ALTER TABLE t ADD COLUMN r CHECK (fts3_tokenizer(r))",
      "/* a comment */ -- and another\n create trigger s after insert on t begin "
      "select load_extension('x'); end",
  };
  for (const auto& query : cases) {
    SCOPED_TRACE(query);
    EXPECT_EQ(error_of(*bridge_, "execute", statement(query)), refused(kNativeFunctionRefusedText));
    EXPECT_EQ(select(*bridge_, "SELECT name FROM sqlite_schema").dump(), schema_before);
    EXPECT_EQ(select(*bridge_, "SELECT name FROM temp.sqlite_schema").dump(), "[]");
    // Every kind of write to t still runs, and its view still reads.
    execute(*bridge_,
            "INSERT INTO t VALUES ('a'); UPDATE t SET v = 'b'; DELETE FROM t; "
            "INSERT INTO t DEFAULT VALUES; DELETE FROM t");
    EXPECT_EQ(select(*bridge_, "SELECT * FROM w").dump(), "[]");
    expect_untouched("[]");
  }
  // What calls only other functions is made, and so is a view of a table
  // that does not exist yet.
  for (const char* query : {
           "CREATE VIEW early AS SELECT upper(a) AS a FROM not_yet",
           "CREATE TABLE not_yet (a TEXT DEFAULT (lower('X')), b AS (length(a)), c TEXT "
           "DEFAULT CURRENT_TIMESTAMP CHECK (length(c) > 0))",
           "CREATE TABLE IF NOT EXISTS not_yet (a)",
           "CREATE INDEX by_lower ON not_yet (lower(a)) WHERE a IS NOT NULL",
           "CREATE TRIGGER copy AFTER INSERT ON not_yet BEGIN INSERT INTO t VALUES "
           "(upper(new.a)); END",
           "ALTER TABLE not_yet ADD COLUMN d AS (hex(a))",
       }) {
    SCOPED_TRACE(query);
    execute(*bridge_, query);
  }
  execute(*bridge_, "INSERT INTO not_yet (a) VALUES ('q')");
  EXPECT_EQ(select(*bridge_, "SELECT a FROM early").dump(), R"([{"a":"Q"}])");
  expect_untouched(R"([{"v":"Q"}])");
}

// Inside a transaction of the page the refusal rolls that back like any
// failure; a trigger made while its target table was missing is refused once
// that table would make it call the function.
TEST_F(SqlHostileInputTest, ARefusedSchemaObjectIsFoundInATransactionAndOnceItResolves) {
  EXPECT_EQ(error_of(*bridge_, "execute",
                     statement("BEGIN; INSERT INTO t VALUES ('x'); CREATE VIEW v AS SELECT "
                               "load_extension('x'); COMMIT")),
            refused(kNativeFunctionRefusedText) + std::string(kTransactionRolledBackNote));
  execute(*bridge_,
          "CREATE TRIGGER later AFTER INSERT ON t BEGIN INSERT INTO later_table VALUES "
          "(load_extension('x')); END");
  EXPECT_EQ(error_of(*bridge_, "execute", statement("CREATE TABLE later_table (a)")),
            refused(kNativeFunctionRefusedText));
  EXPECT_EQ(select(*bridge_, "SELECT name FROM sqlite_schema WHERE name LIKE 'later%'").dump(),
            R"([{"name":"later"}])");
  execute(*bridge_, "DROP TRIGGER later");
  // So is a view that calls it, with a view of that view, once the table it
  // reads appears.
  execute(*bridge_, "CREATE VIEW lazy AS SELECT load_extension(a) AS p FROM lazy_table");
  execute(*bridge_, "CREATE VIEW lazier AS SELECT p FROM lazy");
  EXPECT_EQ(error_of(*bridge_, "execute", statement("CREATE TABLE lazy_table (a)")),
            refused(kNativeFunctionRefusedText));
  execute(*bridge_, "DROP VIEW lazier; DROP VIEW lazy");
  expect_untouched("[]");
}

// Temporary schema lives on the pooled connection, not in the file: a
// temporary table, view or trigger made by one call would capture the names
// of every later call that connection serves (an insert landing in the
// temporary table, a trigger eating it, a view answering in place of the
// table). Refused in every spelling, it leaves the temporary schema empty and
// a later insert lands in the database's own table.
TEST_F(SqlHostileInputTest, TemporarySchemaIsRefusedInEverySpelling) {
  const auto temporary = [](std::string_view kind) {
    return refused(temporary_schema_refused_text(kind));
  };
  EXPECT_EQ(temporary_schema_refused_text("table"),
            "creating a temporary table is not allowed: the connection serves later calls, "
            "which would see it");
  const std::vector<HostileCase> cases = {
      {"CREATE TEMP TABLE t (v TEXT)", Json::array(), temporary("table")},
      {"CREATE TEMPORARY TABLE t (v TEXT)", Json::array(), temporary("table")},
      {"create temp table if not exists t(v)", Json::array(), temporary("table")},
      {"CREATE TABLE temp.t (v TEXT)", Json::array(), temporary("table")},
      {"CREATE TABLE \"TEMP\".t (v TEXT)", Json::array(), temporary("table")},
      {"CREATE TEMP TABLE copy AS SELECT * FROM t", Json::array(), temporary("table")},
      {"CREATE TEMP VIEW t AS SELECT 'shown instead' AS v", Json::array(), temporary("view")},
      {"CREATE VIEW temp.w AS SELECT v FROM main.t", Json::array(), temporary("view")},
      {"CREATE TEMP VIEW j AS SELECT fts3_tokenizer('simple')", Json::array(), temporary("view")},
      {"CREATE TEMP TRIGGER eat AFTER INSERT ON main.t BEGIN DELETE FROM t WHERE rowid = "
       "new.rowid; END",
       Json::array(), temporary("trigger")},
      {"CREATE TEMPORARY TRIGGER eat BEFORE INSERT ON t BEGIN SELECT RAISE(IGNORE); END",
       Json::array(), temporary("trigger")},
      {"CREATE TRIGGER temp.eat AFTER INSERT ON main.t BEGIN DELETE FROM t; END", Json::array(),
       temporary("trigger")},
      {"CREATE TEMP TRIGGER g AFTER INSERT ON main.t BEGIN SELECT load_extension('x'); END",
       Json::array(), temporary("trigger")},
      {"CREATE VIRTUAL TABLE temp.words USING fts3(body)", Json::array(),
       temporary("virtual table")},
      // What came before the refusal in the call's own transaction goes with it.
      {"BEGIN; INSERT INTO t VALUES ('x'); CREATE TEMP TABLE t (v); COMMIT", Json::array(),
       temporary("table") + std::string(kTransactionRolledBackNote)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    for (const char* command : {"execute", "select"}) {
      EXPECT_EQ(error_of(*bridge_, command, statement(c.query, c.values)), c.error);
    }
    EXPECT_EQ(select(*bridge_, "SELECT name FROM temp.sqlite_schema").dump(), "[]");
    // The same connection's next insert reaches the file's table.
    execute(*bridge_, "INSERT INTO t VALUES ('later')");
    PlainDatabase outside(folder_.path() / "tarnwick.db");
    EXPECT_EQ(outside.text_of("SELECT group_concat(v) FROM main.t"), "later");
    execute(*bridge_, "DELETE FROM t");
    expect_untouched("[]");
  }
  // Tables, views and triggers of the database itself are still made.
  execute(*bridge_, "CREATE TABLE main.kept (v); CREATE VIEW kept_view AS SELECT v FROM kept");
  execute(*bridge_,
          "CREATE TRIGGER copy AFTER INSERT ON t BEGIN INSERT INTO kept VALUES (new.v); END");
  execute(*bridge_, "INSERT INTO t VALUES ('both')");
  EXPECT_EQ(select(*bridge_, "SELECT v FROM kept_view").dump(), R"([{"v":"both"}])");
}

// Values and answers of gigabytes: SQLite makes no value past the length
// limit, and a select stops writing its answer as soon as it passes its own.
TEST_F(SqlHostileInputTest, OversizedValuesAndAnswersAreRefusedNamingTheirLimit) {
  const SqlBridgeOptions defaults;
  const std::string too_big = "error returned from database: (code: 18) string or blob too big" +
                              value_too_big_note(defaults.max_value_bytes);
  const std::string too_large = answer_too_large_text(defaults.max_answer_bytes);
  EXPECT_EQ(too_big,
            "error returned from database: (code: 18) string or blob too big (a value or row "
            "holds at most 8388608 bytes)");
  EXPECT_EQ(too_large,
            "answer too large: the rows pass 67108864 bytes of JSON text, the limit of one answer");
  const std::string over_value(defaults.max_value_bytes + 1, 'x');
  const struct {
    std::vector<const char*> commands;
    std::string query;
    Json values;
    std::string error;
  } cases[] = {
      {{"execute", "select"}, "SELECT randomblob(500000000)", Json::array(), too_big},
      {{"execute", "select"}, "SELECT zeroblob(8388609)", Json::array(), too_big},
      {{"execute", "select"}, "SELECT length(?)", Json::array({over_value}), too_big},
      {{"execute"}, "INSERT INTO t VALUES (?)", Json::array({over_value}), too_big},
      {{"select"},
       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 50000000) "
       "SELECT x FROM c",
       Json::array(),
       too_large},
      // Every value within its limit, the row far beyond the answer's.
      {{"select"},
       "SELECT randomblob(8000000) AS a, randomblob(8000000) AS b, randomblob(8000000) AS c",
       Json::array(),
       too_large},
      {{"select"},
       "SELECT 1 AS one; SELECT randomblob(8000000) AS a, randomblob(8000000) AS b, "
       "zeroblob(8000000) AS c",
       Json::array(),
       too_large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    for (const char* command : c.commands) {
      EXPECT_EQ(error_of(*bridge_, command, statement(c.query, c.values)), c.error);
    }
    expect_untouched("[]");
  }
}

// The largest value and the largest answer still go through whole.
TEST_F(SqlHostileInputTest, AValueAndAnAnswerAtTheirLimitsAreAnswered) {
  const SqlBridgeOptions defaults;
  const std::string largest(defaults.max_value_bytes, 'x');
  EXPECT_EQ(select(*bridge_, "SELECT ? AS v", Json::array({largest}))[0]["v"], largest);
  // A stored row holds its value and a few bytes of record header.
  const std::string stored(defaults.max_value_bytes - 64, 'x');
  // As many rows of it as fit and one to fill the answer up to its limit:
  // two brackets, a comma between rows and eight characters around each
  // value ({"v":"..."}).
  const std::size_t full = defaults.max_answer_bytes / (stored.size() + 9);
  const std::size_t last =
      defaults.max_answer_bytes - full * stored.size() - 2 - full - 8 * (full + 1);
  ASSERT_LE(last, stored.size());
  std::string insert = "INSERT INTO t VALUES (?)";
  Json rows = Json::array({std::string(last, 'y')});
  for (std::size_t row = 0; row < full; ++row) {
    insert += ", (?)";
    rows.insert(rows.begin(), stored);
  }
  execute(*bridge_, insert, rows);
  const commands::CommandResult answer =
      call(*bridge_, "select", statement("SELECT v FROM t ORDER BY rowid"));
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_TRUE(answer.value_text.has_value());
  EXPECT_EQ(answer.value_text->size(), defaults.max_answer_bytes);
  execute(*bridge_, "UPDATE t SET v = v || 'y' WHERE rowid = " + std::to_string(full + 1));
  EXPECT_EQ(error_of(*bridge_, "select", statement("SELECT v FROM t ORDER BY rowid")),
            answer_too_large_text(defaults.max_answer_bytes));
}

}  // namespace
}  // namespace tarnwick::bridges::sql
