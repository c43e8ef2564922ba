// The bridge's handling of names and keywords under the locale that a Turkish
// desktop gives the window's process: the C library then maps 'I' to no small
// letter and 'i' to no capital.
#include <gtest/gtest.h>

#include <string>

#include "bridges/sql/sql_bridge.h"
#include "common/turkish_locale.h"
#include "sql_test_support.h"

namespace tarnwick::bridges::sql {
namespace {

using namespace test_support;

class SqlBridgeTurkishLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!turkish_.active()) GTEST_SKIP() << tarnwick::testing::TurkishLocale::kMissing;
  }
  tarnwick::testing::TurkishLocale turkish_;
  TemporaryFolder folder_;
};

TEST_F(SqlBridgeTurkishLocaleTest, PragmaRefusalsNameThePragmaInAsciiSmallLetters) {
  SqlBridge bridge(folder_.path());
  load(bridge);
  const struct {
    const char* query;
    const char* name;
  } cases[] = {
      {"PRAGMA FOREIGN_KEYS = OFF", "foreign_keys"},
      {"PRAGMA IGNORE_CHECK_CONSTRAINTS = 1", "ignore_check_constraints"},
      {"pragma Busy_Timeout = 0", "busy_timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(error_of(bridge, "execute", statement(c.query)),
              "error returned from database: (code: 23) setting PRAGMA " + std::string(c.name) +
                  " is not allowed: the connection serves later calls, which keep the settings "
                  "it opened with");
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
