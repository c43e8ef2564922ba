// How values travel: bound from the page's JSON, read back by stored type.
#include <gtest/gtest.h>

#include "bridges/sql/sql_bridge.h"
#include "sql_test_support.h"

namespace tarnwick::bridges::sql {
namespace {

using commands::Json;
using namespace test_support;

class SqlValuesTest : public ::testing::Test {
 protected:
  SqlValuesTest() : bridge_(folder_.path(), one_connection()) {
    load(bridge_);
    execute(bridge_, "CREATE TABLE t (i INTEGER, x)");
  }

  // One connection, so that the last insert id of one answer follows from
  // the statements before it.
  static SqlBridgeOptions one_connection() {
    SqlBridgeOptions options;
    options.max_connections = 1;
    return options;
  }

  TemporaryFolder folder_;
  SqlBridge bridge_;
};

struct BindingCase {
  std::string column;
  commands::Json value;
  std::string stored;  // the row as JSON text
};

TEST_F(SqlValuesTest, BindsEachKindOfValueAsItsColumnStoresIt) {
  const std::vector<BindingCase> cases = {
      {"i", nullptr, R"({"v":null,"kind":"null"})"},
      {"x", "text", R"({"v":"text","kind":"text"})"},
      {"i", 42, R"({"v":42,"kind":"integer"})"},
      {"i", -7, R"({"v":-7,"kind":"integer"})"},
      // Every number is bound as a REAL: only the column's affinity makes 42 an integer.
      {"x", 42, R"({"v":42.0,"kind":"real"})"},
      {"i", 1.5, R"({"v":1.5,"kind":"real"})"},
      {"x", true, R"({"v":"true","kind":"text"})"},
      {"x", false, R"({"v":"false","kind":"text"})"},
      {"x", Json::array({1, 2}), R"({"v":"[1,2]","kind":"text"})"},
      {"x", Json::parse(R"({"b":1,"a":"z"})"), R"({"v":"{\"b\":1,\"a\":\"z\"}","kind":"text"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column + " <- " + c.value.dump());
    execute(bridge_, "DELETE FROM t");
    execute(bridge_, "INSERT INTO t (" + c.column + ") VALUES (?)", Json::array({c.value}));
    const commands::Json rows =
        select(bridge_, "SELECT " + c.column + " AS v, typeof(" + c.column + ") AS kind FROM t");
    EXPECT_EQ(rows.dump(), "[" + c.stored + "]");
  }
}

struct CountCase {
  std::string label;
  std::optional<commands::Json> values;  // nothing: the key is left out
  std::string stored;
};

TEST_F(SqlValuesTest, MissingValuesLeaveNullAndExtraOnesAreIgnored) {
  const std::vector<CountCase> cases = {
      {"fewer", Json::array({5}), R"([{"i":5,"x":null}])"},
      {"more", Json::array({5, "a", "extra"}), R"([{"i":5,"x":"a"}])"},
      {"null", Json(nullptr), R"([{"i":null,"x":null}])"},
      {"absent", std::nullopt, R"([{"i":null,"x":null}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    execute(bridge_, "DELETE FROM t");
    Json args = {{"db", kDb}, {"query", "INSERT INTO t (i, x) VALUES (?, ?)"}};
    if (c.values) args["values"] = *c.values;
    const commands::CommandResult result = call(bridge_, "execute", args);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(select(bridge_, "SELECT i, x FROM t").dump(), c.stored);
  }
}

TEST_F(SqlValuesTest, RowKeysFollowTheColumnsOfTheSelect) {
  EXPECT_EQ(select(bridge_, "SELECT 3 AS zeta, 1 AS alpha, 2 AS mid").dump(),
            R"([{"zeta":3,"alpha":1,"mid":2}])");
}

TEST_F(SqlValuesTest, ValuesComeBackByStoredType) {
  const commands::Json rows = select(
      bridge_, "SELECT NULL AS n, 7 AS i, 2.5 AS r, 'caf\xC3\xA9' AS t, x'00ff10' AS b, x'' AS e");
  EXPECT_EQ(rows.dump(),
            "[{\"n\":null,\"i\":7,\"r\":2.5,\"t\":\"caf\xC3\xA9\",\"b\":[0,255,16],"
            "\"e\":[]}]");
}

TEST_F(SqlValuesTest, AnswersTheWholeListOfRowsAsJsonText) {
  execute(bridge_, "INSERT INTO t (i, x) VALUES (1, 'a'), (2, 2.0)");
  const commands::CommandResult result =
      call(bridge_, "select", {{"db", kDb}, {"query", "SELECT i, x FROM t ORDER BY i"}});
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_TRUE(result.value_text.has_value());
  EXPECT_EQ(*result.value_text, R"([{"i":1,"x":"a"},{"i":2,"x":2.0}])");

  const commands::CommandResult none =
      call(bridge_, "select", {{"db", kDb}, {"query", "SELECT i FROM t WHERE i > 5"}});
  ASSERT_TRUE(none.value_text.has_value());
  EXPECT_EQ(*none.value_text, "[]");
}

// The connection keeps its prepared statements; SQLite prepares one anew
// when its table changes, and the rows must then carry the new columns.
TEST_F(SqlValuesTest, RowsFollowATableChangedAfterTheQueryWasPrepared) {
  execute(bridge_, "INSERT INTO t (i) VALUES (1)");
  EXPECT_EQ(select(bridge_, "SELECT * FROM t").dump(), R"([{"i":1,"x":null}])");
  execute(bridge_, "ALTER TABLE t ADD COLUMN added DEFAULT 5");
  EXPECT_EQ(select(bridge_, "SELECT * FROM t").dump(), R"([{"i":1,"x":null,"added":5}])");
}

TEST_F(SqlValuesTest, ExecuteAnswersRowsAffectedAndLastInsertId) {
  EXPECT_EQ(execute(bridge_, "INSERT INTO t (i) VALUES (1), (2), (3)"), Json::array({3, 3}));
  EXPECT_EQ(execute(bridge_, "UPDATE t SET i = i + 1 WHERE i > ?", Json::array({1})),
            commands::Json::array({2, 3}));
  // Not a change of rows, though the last change count of the connection is still 2.
  EXPECT_EQ(execute(bridge_, "CREATE TABLE IF NOT EXISTS t (i)"), Json::array({0, 3}));
  EXPECT_EQ(execute(bridge_, "DELETE FROM t"), Json::array({3, 3}));
}

TEST_F(SqlValuesTest, RunsEveryStatementOfAQueryWithTheValuesInTurn) {
  const std::string query =
      "CREATE TABLE IF NOT EXISTS u (a INTEGER); "
      "INSERT INTO u VALUES (?); "
      "INSERT INTO u VALUES (?);";
  EXPECT_EQ(execute(bridge_, query, commands::Json::array({1, 2})), commands::Json::array({2, 2}));
  // Again from the statement cache, where the table now exists.
  EXPECT_EQ(execute(bridge_, query, commands::Json::array({3, 4})), commands::Json::array({2, 4}));
  EXPECT_EQ(select(bridge_, "SELECT a FROM u WHERE a < ?; SELECT a FROM u WHERE a > ?",
                   commands::Json::array({2, 3}))
                .dump(),
            R"([{"a":1},{"a":4}])");
}

}  // namespace
}  // namespace tarnwick::bridges::sql
