// Every failure a connection reports is one SqlError whose text is the
// page's, so that the answer to a call can be made from that one type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridges/sql/connection.h"
#include "bridges/sql/database_error.h"
#include "bridges/sql/sql_error.h"
#include "common/temporary_folder.h"

namespace tarnwick::bridges::sql {
namespace {

using namespace std::string_literals;

// select picks Connection::select over execute; from_sqlite says whether the error must also be a
// DatabaseError.
struct FailureCase {
  std::string query;
  bool select;
  std::string text;
  bool from_sqlite;
};

// With max_answer_bytes 64 the 50-row answer overflows; only the syntax error comes from SQLite as
// a DatabaseError, while the NUL after "SELECT 1;" at byte 9, the transaction left open and the
// oversized answer are plain SqlErrors the connection raises itself.
TEST(ConnectionErrorsTest, EachFailureIsAnSqlErrorWithThePagesText) {
  testing::TemporaryFolder folder;
  ConnectionSettings settings;
  settings.max_answer_bytes = 64;
  Connection connection(folder.path() / "t.db", settings);
  (void)connection.execute("CREATE TABLE t (v TEXT)", commands::Json::array());

  const std::vector<FailureCase> cases = {
      {"SELEC 1", false, "error returned from database: (code: 1) near \"SELEC\": syntax error",
       true},
      {"SELECT 1;\0SELECT 2"s, true, nul_in_query_text(9), false},
      {"BEGIN; INSERT INTO t VALUES ('a')", false, std::string(kTransactionLeftOpenText), false},
      {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 50) SELECT i FROM n",
       true, answer_too_large_text(64), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    try {
      if (c.select) {
        (void)connection.select(c.query, commands::Json::array());
      } else {
        (void)connection.execute(c.query, commands::Json::array());
      }
      ADD_FAILURE() << "no failure";
    } catch (const SqlError& error) {
      EXPECT_EQ(error.what(), c.text);
      EXPECT_EQ(dynamic_cast<const DatabaseError*>(&error) != nullptr, c.from_sqlite);
    } catch (const std::exception& other) {
      ADD_FAILURE() << "thrown as another type: " << other.what();
    }
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
