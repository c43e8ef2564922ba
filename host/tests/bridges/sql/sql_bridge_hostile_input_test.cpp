// SQL texts a hostile page could send: each is refused with a clear text,
// reaches nothing outside the database it names, leaves no transaction open
// and leaves the pooled connection fit for the next call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridges/sql/connection.h"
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
// and the page cannot make it trusted (see the table above).
TEST_F(SqlHostileInputTest, AViewCannotCallANativeFunction) {
  execute(*bridge_, "CREATE VIEW leak AS SELECT fts3_tokenizer('simple') AS p");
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
            "answer too large: the rows pass 33554432 bytes of JSON text, the limit of one answer");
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
       "SELECT randomblob(8000000) AS a, randomblob(8000000) AS b, zeroblob(8000000) AS c",
       Json::array(),
       too_large},
      {{"select"},
       "SELECT 1 AS one; SELECT randomblob(8000000) AS a, randomblob(8000000) AS b",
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
  // Four rows of it and one to fill the answer up to its limit: brackets,
  // four commas and eight characters around each value.
  const std::size_t last = defaults.max_answer_bytes - 4 * stored.size() - 46;
  execute(*bridge_, "INSERT INTO t VALUES (?), (?), (?), (?), (?)",
          Json::array({stored, stored, stored, stored, std::string(last, 'y')}));
  const commands::CommandResult answer =
      call(*bridge_, "select", statement("SELECT v FROM t ORDER BY rowid"));
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_TRUE(answer.value_text.has_value());
  EXPECT_EQ(answer.value_text->size(), defaults.max_answer_bytes);
  execute(*bridge_, "UPDATE t SET v = v || 'y' WHERE rowid = 5");
  EXPECT_EQ(error_of(*bridge_, "select", statement("SELECT v FROM t ORDER BY rowid")),
            answer_too_large_text(defaults.max_answer_bytes));
}

}  // namespace
}  // namespace tarnwick::bridges::sql
