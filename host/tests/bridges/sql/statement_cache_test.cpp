// What the statement cache keeps of the queries it is asked for: a query text
// as long as a message may carry runs, but is not kept.
#include "bridges/sql/statement_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "bridges/sql/sqlite_handles.h"

namespace tarnwick::bridges::sql {
namespace {

// "SELECT 1 AS one" padded with spaces to size bytes.
std::string query_of(std::size_t size) {
  std::string query = "SELECT 1 AS one";
  query.resize(size, ' ');
  return query;
}

TEST(StatementCache, KeepsNoQueryTextLongerThanItsLimitAndStillRunsIt) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
  DatabaseHandle db(raw);
  StatementCache cache(100);
  const struct {
    std::size_t size;
    bool kept;
  } cases[] = {
      {1024, true},
      {kMostKeptQueryBytes, true},
      {kMostKeptQueryBytes + 1, false},
      {60 * 1024 * 1024, false},
  };
  std::size_t kept = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string query = query_of(c.size);
    // Twice: the second time from the cache, when it kept the text.
    for (int run = 0; run < 2; ++run) {
      sqlite3_stmt* statement = cache.find_or_add(query).statement(db.get(), query, 0);
      ASSERT_NE(statement, nullptr);
      ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
      EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
      sqlite3_reset(statement);
    }
    if (c.kept) kept += c.size;
    EXPECT_EQ(cache.kept_query_bytes(), kept);
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
