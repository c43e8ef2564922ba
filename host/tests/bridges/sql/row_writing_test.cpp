// Rows written straight from SQLite's columns into the answer's JSON text.
#include "bridges/sql/row_writing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "bridges/sql/sql_test_support.h"
#include "bridges/sql/sqlite_handles.h"

namespace tarnwick::bridges::sql {
namespace {

class RowWritingTest : public ::testing::Test {
 protected:
  // Every row of query, each written with one RowWriter, one per line.
  std::string rows_of(const std::string& query) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), query.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_.get()));
    }
    StatementHandle statement(raw);
    const RowWriter writer(statement.get());
    std::string out;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
      EXPECT_TRUE(writer.append_row(statement.get(), out, SIZE_MAX));
      out.push_back('\n');
    }
    return out;
  }

  DatabaseHandle db_ = test_support::in_memory_database();
};

TEST_F(RowWritingTest, WritesEachStoredTypeInColumnOrder) {
  const struct {
    const char* select;
    const char* written;
  } cases[] = {
      {"SELECT NULL AS n", R"({"n":null})"},
      {"SELECT 7 AS i, -9223372036854775808 AS low", R"({"i":7,"low":-9223372036854775808})"},
      {"SELECT 2.5 AS r, 3.0 AS whole, -0.0 AS negative_zero, 1e-7 AS tiny, 1e21 AS huge",
       R"({"r":2.5,"whole":3.0,"negative_zero":-0.0,"tiny":1e-07,"huge":1e+21})"},
      // SQLite reads an out-of-range literal as infinity, which JSON cannot carry.
      {"SELECT 1e999 AS inf, -1e999 AS minus_inf", R"({"inf":null,"minus_inf":null})"},
      {"SELECT 'caf\xC3\xA9' AS t, '' AS empty", "{\"t\":\"caf\xC3\xA9\",\"empty\":\"\"}"},
      {"SELECT 'a\"b\\c' || char(10) || char(1) AS escaped", R"({"escaped":"a\"b\\c\n\u0001"})"},
      {"SELECT CAST(x'636166e9' AS TEXT) AS latin1", "{\"latin1\":\"caf\xEF\xBF\xBD\"}"},
      {"SELECT x'00ff10' AS b, x'' AS e", R"({"b":[0,255,16],"e":[]})"},
      {"SELECT 3 AS zeta, 1 AS alpha, 2 AS mid", R"({"zeta":3,"alpha":1,"mid":2})"},
      {"SELECT 1 AS \"say \"\"hi\"\"\", 2 AS \"caf\xC3\xA9\"",
       "{\"say \\\"hi\\\"\":1,\"caf\xC3\xA9\":2}"},
      // A repeated name keeps its first place and takes the later value.
      {"SELECT 1 AS a, 2 AS b, 3 AS a", R"({"a":3,"b":2})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.select);
    EXPECT_EQ(rows_of(c.select), std::string(c.written) + "\n");
  }
}

TEST_F(RowWritingTest, WritesEveryRowWithTheSameKeys) {
  ASSERT_EQ(sqlite3_exec(db_.get(),
                         "CREATE TABLE t (id INTEGER, name TEXT, score REAL, data BLOB);"
                         "INSERT INTO t VALUES (1, 'one', 1.5, x'01'), (2, NULL, NULL, NULL),"
                         " (3, 'x', 4, 'not a blob');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // A column's values keep their stored type row by row, whatever the column says.
  EXPECT_EQ(rows_of("SELECT * FROM t ORDER BY id"),
            "{\"id\":1,\"name\":\"one\",\"score\":1.5,\"data\":[1]}\n"
            "{\"id\":2,\"name\":null,\"score\":null,\"data\":null}\n"
            "{\"id\":3,\"name\":\"x\",\"score\":4.0,\"data\":\"not a blob\"}\n");
}

// A row stops being written once it passes the limit, and a column that
// could not fit even at its shortest is not written at all.
TEST_F(RowWritingTest, StopsAtTheLimit) {
  sqlite3_stmt* raw = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db_.get(), "SELECT 'abc' AS t, x'0102' AS b, zeroblob(1000) AS z",
                               -1, &raw, nullptr),
            SQLITE_OK);
  StatementHandle statement(raw);
  ASSERT_EQ(sqlite3_step(statement.get()), SQLITE_ROW);
  const RowWriter writer(statement.get());
  std::string whole;
  ASSERT_TRUE(writer.append_row(statement.get(), whole, SIZE_MAX));
  const std::string start = R"({"t":"abc","b":[1,2])";
  ASSERT_EQ(whole.substr(0, start.size()), start);
  const struct {
    std::size_t limit;
    bool fits;
    std::size_t most_written;
  } cases[] = {
      {whole.size(), true, whole.size()},
      {whole.size() - 1, false, whole.size()},
      // The zero blob needs 2001 characters at least: it is left out.
      {start.size() + 100, false, start.size()},
      {3, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    std::string out;
    EXPECT_EQ(writer.append_row(statement.get(), out, c.limit), c.fits);
    EXPECT_LE(out.size(), c.most_written);
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
