// What a connection's statement cache holds between calls, counted by SQLite
// itself (every statement still prepared on the connection): at most its
// capacity in statements, whatever the number of texts or of statements in
// one text, and nothing of a text too long to keep.
#include "bridges/sql/statement_cache.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "bridges/sql/sql_test_support.h"
#include "bridges/sql/sqlite_handles.h"

namespace tarnwick::bridges::sql {
namespace {

constexpr std::size_t kCapacity = 100;

class StatementCacheTest : public ::testing::Test {
 protected:
  ~StatementCacheTest() override {
    // The cache's statements go before the connection does.
    cache_.reset();
  }

  // Runs every statement of query as a connection does; the most statements
  // prepared on the connection at once meanwhile.
  std::size_t run(const std::string& query) {
    std::size_t most = 0;
    StatementCache::Lease lease = cache_->lease(query);
    for (std::size_t index = 0;; ++index) {
      sqlite3_stmt* statement = lease.query().statement(db_.get(), query, index);
      if (statement == nullptr) break;
      most = std::max(most, prepared_on_connection());
      while (sqlite3_step(statement) == SQLITE_ROW) {
      }
      sqlite3_reset(statement);
    }
    return most;
  }

  std::size_t prepared_on_connection() {
    std::size_t count = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_.get(), nullptr); s != nullptr;
         s = sqlite3_next_stmt(db_.get(), s)) {
      ++count;
    }
    return count;
  }

  static std::string selects(std::size_t count, const std::string& comment) {
    std::string text = "/* " + comment + " */ ";
    for (std::size_t n = 0; n < count; ++n) text += "SELECT 1;";
    return text;
  }

  DatabaseHandle db_ = test_support::in_memory_database();
  std::optional<StatementCache> cache_{std::in_place, kCapacity};
};

TEST_F(StatementCacheTest, KeepsAtMostItsCapacityInStatementsAcrossTexts) {
  const struct {
    const char* what;
    std::size_t texts;
    std::size_t statements_each;
    std::size_t kept;
  } cases[] = {
      {"150 texts of one statement", 150, 1, kCapacity},
      {"5 texts of 50 statements", 5, 50, kCapacity},
      {"3 texts of 99 statements", 3, 99, 99},
      {"30 texts of 7 statements", 30, 7, 98},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache_.emplace(kCapacity);
    for (std::size_t n = 0; n < c.texts; ++n) {
      run(selects(c.statements_each, c.what + std::to_string(n)));
    }
    EXPECT_EQ(prepared_on_connection(), c.kept);
    EXPECT_EQ(cache_->statement_count(), c.kept);
  }
}

// A text of more statements than the capacity, or of more bytes than are
// worth keeping, leaves none of its statements; one too long to keep runs
// with one statement prepared at a time, one that turns out to hold too many
// lets each go once it is past the capacity.
TEST_F(StatementCacheTest, KeepsNothingOfATextTooLargeToBeWorthKeeping) {
  run(selects(3, "kept"));
  const struct {
    const char* what;
    std::string query;
    std::size_t most_meanwhile;  // besides the 3 kept
  } cases[] = {
      {"101 statements in 1 KB", selects(kCapacity + 1, "many"), kCapacity},
      {"1,500 statements in 14 KB", selects(1500, "more"), kCapacity},
      {"2,000 statements in 18 KB", selects(2000, "more"), 1},
      {"20,000 statements in 180 KB", selects(20000, "far more"), 1},
      {"one statement of 20 KB", "SELECT '" + std::string(20000, 'x') + "'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.query), 3 + c.most_meanwhile);
    EXPECT_EQ(prepared_on_connection(), 3U);
  }
}

// What is kept is used again: the same statement runs a second time.
TEST_F(StatementCacheTest, ASecondRunOfAKeptTextUsesTheSameStatements) {
  const std::string query = "SELECT 1; SELECT 2";
  sqlite3_stmt* first = nullptr;
  for (int round = 0; round < 2; ++round) {
    StatementCache::Lease lease = cache_->lease(query);
    sqlite3_stmt* statement = lease.query().statement(db_.get(), query, 1);
    if (round == 0) first = statement;
    EXPECT_EQ(statement, first);
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
