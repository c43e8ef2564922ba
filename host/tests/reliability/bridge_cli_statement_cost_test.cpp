// What one call may cost the program beyond its own statements, through the
// program itself: the memory its prepared statements keep once it is
// answered, and how long its schema change check holds the write lock
// against another instance.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bridges/sql/sql_test_support.h"
#include "common/address_sanitizer.h"
#include "reliability/bridge_cli_requests.h"

namespace tarnwick::reliability {
namespace {

using bridges::sql::test_support::PlainDatabase;
using bridges::sql::test_support::TemporaryFolder;

constexpr auto kPatience = std::chrono::seconds(60);

// VmRSS of the process in MiB; 0 when /proc does not say.
std::uint64_t resident_mib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) / 1024;
  }
  return 0;
}

std::string answer_to(testing::BridgeCliProcess& cli, const std::string& request) {
  if (!cli.send(request)) return "(the program no longer reads)";
  return cli.read_line(kPatience).value_or("(no answer)");
}

// Before, each such call left about 180 MiB of prepared statements behind.
TEST(BridgeCliStatementCost, CallsOfManyStatementsLeaveTheMemoryWhereItWas) {
  // AddressSanitizer keeps freed memory in quarantine and runs each of these
  // calls for about a minute, so the resident size says nothing there.
  if (tarnwick::testing::kUnderAddressSanitizer) {
    GTEST_SKIP() << "under AddressSanitizer freed memory stays resident in its quarantine";
  }
  TemporaryFolder home;
  auto cli = start_bridge_cli(home.path());
  ASSERT_EQ(answer_to(cli, load_request(1)), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
  ASSERT_EQ(answer_to(cli, select_request(2, "SELECT 1 AS one")), R"({"id":2,"ok":[{"one":1}]})");
  const std::uint64_t before = resident_mib(cli.pid());
  ASSERT_GT(before, 0U);
  std::string selects;
  for (int n = 0; n < 110000; ++n) selects += "SELECT 1;";
  for (int call = 0; call < 5; ++call) {
    SCOPED_TRACE(call);
    EXPECT_EQ(
        answer_to(cli, execute_request(10 + call,
                                       "/* call " + std::to_string(call) + " */ " + selects, "[]")),
        "{\"id\":" + std::to_string(10 + call) + R"(,"ok":[0,0]})");
  }
  const std::uint64_t after = resident_mib(cli.pid());
  std::cout << "resident memory: " << before << " MiB before, " << after
            << " MiB after five calls of 110,000 statements\n";
  EXPECT_LE(after, before + 32);
}

// A CREATE beside a chain of views that another program made: before, the
// check prepared every view again, for seconds, while the write lock was
// held, and the other instance's inserts failed "database is locked".
TEST(BridgeCliStatementCost, ACreateBesideChainedViewsLetsTheOtherInstanceWrite) {
  TemporaryFolder home;
  const auto database = home.path() / "com.local.tarnwick" / "tarnwick.db";
  std::filesystem::create_directories(database.parent_path());
  {
    PlainDatabase elsewhere(database);
    std::string schema =
        "PRAGMA journal_mode = WAL; CREATE TABLE rows (n); CREATE TABLE c_0 (id INTEGER PRIMARY "
        "KEY, name TEXT);";
    for (int i = 1; i <= 600; ++i) {
      schema += "CREATE VIEW c_" + std::to_string(i) + " AS SELECT id, name FROM c_" +
                std::to_string(i - 1) + " WHERE id > 0;";
    }
    elsewhere.run(schema);
  }
  auto first = start_bridge_cli(home.path());
  auto second = start_bridge_cli(home.path());
  ASSERT_EQ(answer_to(first, load_request(1)), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
  ASSERT_EQ(answer_to(second, load_request(1)), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
  ASSERT_TRUE(first.send(execute_request(2, "CREATE TABLE unrelated (x)", "[]")));
  // The second instance writes until the first has answered; each insert
  // waits up to the busy timeout for the lock, so one fails only when the
  // check holds it for longer. (A patience under 2 ms would not poll.)
  int inserts = 0;
  std::optional<std::string> created;
  while (!(created = first.read_line(std::chrono::milliseconds(10)))) {
    ++inserts;
    ASSERT_EQ(
        answer_to(second, execute_request(inserts, "INSERT INTO rows VALUES (1)", "[]")),
        "{\"id\":" + std::to_string(inserts) + ",\"ok\":[1," + std::to_string(inserts) + "]}");
  }
  EXPECT_EQ(*created, R"({"id":2,"ok":[0,0]})");
  std::cout << inserts << " inserts of the other instance while the CREATE ran\n";
}

}  // namespace
}  // namespace tarnwick::reliability
