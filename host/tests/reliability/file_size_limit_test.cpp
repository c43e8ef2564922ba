// The bridge CLI under a file-size limit (`ulimit -f`, a quota set that way)
// that its database grows past: the write fails as on a full disk, the call
// settles, the program goes on and ends as usual, and every row acknowledged
// is there at the next start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "bridges/sql/sql_test_support.h"
#include "reliability/bridge_cli_requests.h"

namespace tarnwick::reliability {
namespace {

using bridges::sql::test_support::TemporaryFolder;

constexpr auto kPatience = std::chrono::seconds(30);
// Room for a few inserts of 20 KB each, in the log as in the database.
constexpr std::uintmax_t kFileSizeLimit = 256 * 1024;
constexpr int kInserts = 40;
constexpr const char* kFull =
    R"("err":"error returned from database: (code: 13) database or disk is full"})";

TEST(BridgeCliFileSizeLimit, AWritePastTheLimitFailsAsOnAFullDiskAndTheProgramGoesOn) {
  TemporaryFolder home;
  int acknowledged = 0;
  {
    auto cli = start_bridge_cli(home.path());
    cli.limit_file_size(kFileSizeLimit);
    ASSERT_EQ(cli.exchange(load_request(1)), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
    ASSERT_EQ(cli.exchange(execute_request(2, "CREATE TABLE big (v BLOB)", "[]")),
              R"({"id":2,"ok":[0,0]})");
    int full = 0;
    for (int n = 0; n < kInserts; ++n) {
      const std::string id = "{\"id\":" + std::to_string(100 + n) + ",";
      const std::string answer(cli.exchange(
          execute_request(100 + n, "INSERT INTO big VALUES (randomblob(20000))", "[]")));
      if (full == 0 && answer.starts_with(id + R"("ok":[1,)")) {
        ++acknowledged;
      } else if (answer == id + kFull) {
        ++full;
      } else {
        ADD_FAILURE() << "insert " << n << ": " << answer;
      }
    }
    EXPECT_GT(acknowledged, 0);
    EXPECT_GT(full, 0) << "the limit was never reached";
    EXPECT_EQ(cli.exchange(select_request(3, "SELECT count(*) AS n FROM big")),
              R"({"id":3,"ok":[{"n":)" + std::to_string(acknowledged) + "}]}");
    cli.close_input();
    const auto status = cli.wait_for_exit(kPatience);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
  auto later = start_bridge_cli(home.path());
  EXPECT_EQ(later.exchange(load_request(1)), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
  EXPECT_EQ(later.exchange(select_request(2, "PRAGMA integrity_check")),
            R"({"id":2,"ok":[{"integrity_check":"ok"}]})");
  EXPECT_EQ(later.exchange(select_request(3, "SELECT count(*) AS n FROM big")),
            R"({"id":3,"ok":[{"n":)" + std::to_string(acknowledged) + "}]}");
}

// Below 32 KiB the write-ahead log's index cannot take its first pages: the
// first statement that reads the new database fails as on a full disk too,
// and the program still answers what needs no file.
TEST(BridgeCliFileSizeLimit, ALimitBelowTheLogsIndexFailsAsOnAFullDiskAndTheProgramGoesOn) {
  TemporaryFolder home;
  auto cli = start_bridge_cli(home.path());
  cli.limit_file_size(16 * 1024);
  ASSERT_EQ(cli.exchange(load_request(1)), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
  EXPECT_EQ(cli.exchange(execute_request(2, "CREATE TABLE big (v BLOB)", "[]")),
            std::string(R"({"id":2,)") + kFull);
  EXPECT_EQ(cli.exchange(select_request(3, "SELECT 1 AS one")), R"({"id":3,"ok":[{"one":1}]})");
  cli.close_input();
  const auto status = cli.wait_for_exit(kPatience);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
}  // namespace tarnwick::reliability
