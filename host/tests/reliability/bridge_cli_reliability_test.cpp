// The bridge CLI as a process that is killed, shares its database with a
// second one, is fed hostile SQL and ends while a statement still runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <thread>

#include "bridges/sql/sql_test_support.h"
#include "reliability/bridge_cli_requests.h"

namespace tarnwick::reliability {
namespace {

using bridges::sql::test_support::PlainDatabase;
using bridges::sql::test_support::TemporaryFolder;
using Clock = std::chrono::steady_clock;
using testing::BridgeCliProcess;

constexpr auto kPatience = std::chrono::seconds(30);
// A write that never ends by itself: it holds the write lock from its first
// step, so that whoever holds the lock next can tell that it runs.
constexpr const char* kNeverEnds =
    "INSERT INTO kept WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
    "SELECT count(*) FROM c";

std::filesystem::path database_in(const std::filesystem::path& data_home) {
  return data_home / "com.local.tarnwick" / "tarnwick.db";
}

// Sends request and expects its answer to start with expected.
void expect_answer(BridgeCliProcess& cli, const std::string& request, const std::string& expected) {
  ASSERT_TRUE(cli.send(request));
  const auto answer = cli.read_line(kPatience);
  ASSERT_TRUE(answer.has_value()) << "no answer to " << request;
  EXPECT_EQ(answer->substr(0, expected.size()), expected) << *answer;
}

void expect_clean_exit(std::optional<int> status) {
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  if (WIFEXITED(*status)) {
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A save that, once it has the lock, still has work of its own to do (ten
// thousand rows counted), where an interrupt would stop it.
constexpr const char* kSlowSave =
    "INSERT INTO kept WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT "
    "10000) SELECT 'saved' FROM (SELECT count(*) FROM c)";

// True while another connection holds the database's write lock.
bool write_lock_held(const std::filesystem::path& database) {
  PlainDatabase outside(database);
  try {
    outside.run("PRAGMA busy_timeout = 0; BEGIN IMMEDIATE; ROLLBACK");
    return false;
  } catch (const std::runtime_error&) {
    return true;
  }
}

void wait_until_write_lock_held(const std::filesystem::path& database) {
  const auto give_up = Clock::now() + kPatience;
  while (!write_lock_held(database)) {
    ASSERT_LT(Clock::now(), give_up) << "the statement never took the write lock";
    std::this_thread::yield();
  }
}

TEST(BridgeCliReliability, EndsSoonAfterTheGraceWhenTheInputClosesWhileAStatementRuns) {
  TemporaryFolder home;
  auto cli = start_bridge_cli(home.path());
  expect_answer(cli, load_request(1), R"({"id":1,"ok")");
  expect_answer(cli, execute_request(0, "CREATE TABLE kept (v)", "[]"), R"({"id":0,"ok")");
  ASSERT_TRUE(cli.send(execute_request(2, kNeverEnds, "[]")));
  wait_until_write_lock_held(database_in(home.path()));
  const auto closed = Clock::now();
  cli.close_input();
  // A hang guard, not a speed test: the grace is 5 s.
  expect_clean_exit(cli.wait_for_exit(std::chrono::seconds(20)));
  std::cout << "exit after the input closed: " << milliseconds_since(closed) << " ms\n";
  EXPECT_EQ(cli.read_line(kPatience),
            R"({"id":2,"err":"error returned from database: (code: 9) interrupted"})");
  EXPECT_FALSE(std::filesystem::exists(database_in(home.path()).string() + "-wal"));
}

// A save that the disk holds up for a second after the input closed is
// still written: the other connection stands for the slow disk.
TEST(BridgeCliReliability, KeepsAWriteThatEndsWithinTheGraceAfterTheInputCloses) {
  TemporaryFolder home;
  auto cli = start_bridge_cli(home.path());
  expect_answer(cli, load_request(1), R"({"id":1,"ok")");
  expect_answer(cli, execute_request(0, "CREATE TABLE kept (v)", "[]"), R"({"id":0,"ok")");
  {
    PlainDatabase slow_disk(database_in(home.path()));
    slow_disk.run("BEGIN IMMEDIATE");
    // The CLI hands a line to the bridge before it reads the next, so the
    // insert is with its pool before the end of the input is seen.
    ASSERT_TRUE(cli.send(execute_request(2, kSlowSave, "[]")));
    cli.close_input();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    slow_disk.run("ROLLBACK");
  }
  expect_clean_exit(cli.wait_for_exit(kPatience));
  EXPECT_EQ(cli.read_line(kPatience), R"({"id":2,"ok":[1,1]})");
  PlainDatabase outside(database_in(home.path()));
  EXPECT_EQ(outside.text_of("SELECT group_concat(v) FROM kept"), "saved");
}

// Every pool may hold threads and files; the page cannot open them without
// end, and its own database loads whatever it did.
TEST(BridgeCliReliability, LoadsPastThePoolCapAreRefusedAndTheMainDatabaseStillLoads) {
  constexpr int kCap = 32;
  TemporaryFolder home;
  auto cli = start_bridge_cli(home.path());
  for (int n = 0; n < kCap + 2; ++n) {
    SCOPED_TRACE(n);
    const std::string db = "sqlite:other-" + std::to_string(n) + ".db";
    if (n < kCap) {
      expect_answer(cli, load_request(n, db), "{\"id\":" + std::to_string(n) + ",\"ok\"");
      expect_answer(cli, select_request(1000 + n, "SELECT 1 AS one", db),
                    "{\"id\":" + std::to_string(1000 + n) + R"(,"ok":[{"one":1}]})");
    } else {
      expect_answer(
          cli, load_request(n, db),
          "{\"id\":" + std::to_string(n) +
              R"(,"err":"too many databases loaded: at most 32 besides sqlite:tarnwick.db"})");
    }
  }
  expect_answer(cli, load_request(-1), R"({"id":-1,"ok":"sqlite:tarnwick.db"})");
  expect_answer(cli, select_request(-2, "SELECT 1 AS one"), R"({"id":-2,"ok":[{"one":1}]})");
  // Loading a name again replaces its pool and adds none.
  expect_answer(cli, load_request(-3, "sqlite:other-0.db"), R"({"id":-3,"ok")");
  cli.close_input();
  expect_clean_exit(cli.wait_for_exit(kPatience));
  EXPECT_FALSE(std::filesystem::exists(database_in(home.path()).parent_path() / "other-32.db"));
}

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A database written by another tool, one project's description 9 MB long:
// past the value limit, so no call of the program could have made it. Every
// read of that row fails with the limit's text, the other rows still read,
// and the file is left byte for byte as it was.
TEST(BridgeCliReliability, AValuePastTheLimitWrittenElsewhereIsRefusedNamingItAndLeftAsItWas) {
  TemporaryFolder home;
  const auto database = database_in(home.path());
  std::filesystem::create_directories(database.parent_path());
  const std::string script =
      "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,description "
      "TEXT,category TEXT,status TEXT DEFAULT 'Idea',priority TEXT DEFAULT 'Normal',progress "
      "INTEGER DEFAULT 0,cover_image_path TEXT,created_at TEXT DEFAULT CURRENT_TIMESTAMP,"
      "updated_at TEXT DEFAULT CURRENT_TIMESTAMP);"
      "INSERT INTO projects (name, description) VALUES ('Small', 'fits');"
      "INSERT INTO projects (name, description) VALUES ('Huge', "
      "replace(hex(zeroblob(4500000)), '0', 'x'));";
  // The folder comes from mkdtemp: it holds no quote.
  const std::string command = "sqlite3 '" + database.string() + "' \"" + script + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string before = bytes_of(database);
  ASSERT_GT(before.size(), 9'000'000u);

  const std::string too_big =
      R"x("err":"error returned from database: (code: 18) string or blob too big (a value or row )x"
      R"x(holds at most 8388608 bytes)"})x";
  auto cli = start_bridge_cli(home.path());
  expect_answer(cli, load_request(1), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
  expect_answer(cli, select_request(2, "SELECT * FROM projects ORDER BY updated_at DESC"),
                "{\"id\":2," + too_big);
  expect_answer(cli, select_request(3, "SELECT description FROM projects WHERE name = 'Small'"),
                R"({"id":3,"ok":[{"description":"fits"}]})");
  expect_answer(
      cli, execute_request(4, "UPDATE projects SET name = 'Renamed' WHERE name = 'Huge'", "[]"),
      "{\"id\":4," + too_big);
  cli.close_input();
  expect_clean_exit(cli.wait_for_exit(kPatience));
  EXPECT_TRUE(bytes_of(database) == before) << "the file changed";
}

// The faults of native memory through the program itself: before, the
// second statement ended the process with SIGSEGV.
TEST(BridgeCliReliability, HostileSqlGetsAnErrorAndTheProcessGoesOn) {
  TemporaryFolder home;
  auto cli = start_bridge_cli(home.path());
  expect_answer(cli, load_request(1), R"({"id":1,"ok")");
  const std::string refused = R"("err":"error returned from database: (code: 23) )";
  expect_answer(cli, execute_request(2, "SELECT fts3_tokenizer('evil', ?)", R"(["AAAAAAAA"])"),
                R"({"id":2,)" + refused);
  expect_answer(cli, execute_request(3, "CREATE VIRTUAL TABLE v USING fts3(tokenize=evil)", "[]"),
                R"({"id":3,"err":"error returned from database: (code: 1) unknown tokenizer)");
  expect_answer(cli, select_request(4, "SELECT hex(fts3_tokenizer('simple')) AS p"),
                R"({"id":4,)" + refused);
  expect_answer(cli, execute_request(5, "BEGIN; CREATE TABLE t (v)", "[]"),
                R"({"id":5,"err":"transaction left open)");
  expect_answer(cli, select_request(6, "SELECT 1 AS one"), R"({"id":6,"ok":[{"one":1}]})");
  cli.close_input();
  expect_clean_exit(cli.wait_for_exit(kPatience));
}

// Every hundredth insert opens a transaction that it leaves open: it must be
// refused, and must not take the inserts after it into its transaction.
bool leaves_transaction_open(int n) { return n % 100 == 99; }

// Inserts 0 .. count - 1 of writer into rows, all sent at once; answers how
// many answers came before stop_after of them (or the end of the output),
// each checked.
int stream_inserts(BridgeCliProcess& cli, int writer, int count, int stop_after) {
  std::thread sender([&] {
    for (int n = 0; n < count; ++n) {
      const std::string values = "[" + std::to_string(writer) + "," + std::to_string(n) + "]";
      const std::string insert = "INSERT INTO rows (writer, n) VALUES (?, ?)";
      if (!cli.send(execute_request(n, leaves_transaction_open(n) ? "BEGIN; " + insert : insert,
                                    values))) {
        return;
      }
    }
  });
  int answered = 0;
  while (answered < stop_after) {
    const auto answer = cli.read_line(kPatience);
    if (!answer) break;
    const std::string expected =
        "{\"id\":" + std::to_string(answered) +
        (leaves_transaction_open(answered) ? ",\"err\":\"transaction left open" : ",\"ok\":[1,");
    if (answer->rfind(expected, 0) != 0) {
      ADD_FAILURE() << "writer " << writer << ": " << *answer;
      break;
    }
    ++answered;
  }
  if (answered < count) cli.kill_hard();
  sender.join();
  return answered;
}

void create_rows_table(BridgeCliProcess& cli) {
  expect_answer(cli, load_request(-1), R"({"id":-1,"ok")");
  expect_answer(
      cli, execute_request(-2, "CREATE TABLE IF NOT EXISTS rows (writer INTEGER, n INTEGER)", "[]"),
      R"({"id":-2,"ok")");
}

TEST(BridgeCliReliability, KillNineLosesNoAcknowledgedRow) {
  constexpr int kRounds = 20;
  constexpr int kInserts = 1000;
  TemporaryFolder home;
  std::mt19937 random(std::random_device{}());
  std::vector<int> acknowledged;
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    auto cli = start_bridge_cli(home.path());
    create_rows_table(cli);
    const int kill_after = std::uniform_int_distribution<int>(0, kInserts - 1)(random);
    // Answers are in request order: the first kill_after are all acknowledged.
    acknowledged.push_back(stream_inserts(cli, round, kInserts, kill_after));
    ASSERT_EQ(acknowledged.back(), kill_after) << "round " << round;
    const auto status = cli.wait_for_exit(kPatience);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
  }
  std::cout << kRounds << " kill -9 rounds: " << milliseconds_since(start) << " ms\n";

  PlainDatabase outside(database_in(home.path()));
  EXPECT_EQ(outside.text_of("PRAGMA integrity_check"), "ok");
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    int expected = 0;
    for (int n = 0; n < acknowledged[round]; ++n) expected += leaves_transaction_open(n) ? 0 : 1;
    const std::string rows_of_round = "FROM rows WHERE writer = " + std::to_string(round);
    EXPECT_EQ(outside.text_of("SELECT count(DISTINCT n) " + rows_of_round + " AND n < " +
                              std::to_string(acknowledged[round]) + " AND n % 100 <> 99"),
              std::to_string(expected));
    EXPECT_EQ(outside.text_of("SELECT count(*) " + rows_of_round + " AND n % 100 = 99"), "0");
  }
}

TEST(BridgeCliReliability, TwoInstancesOnOneDatabaseFailNoCall) {
  constexpr int kInserts = 2000;
  TemporaryFolder home;
  auto first = start_bridge_cli(home.path());
  auto second = start_bridge_cli(home.path());
  create_rows_table(first);
  create_rows_table(second);
  const auto start = Clock::now();
  int first_count = 0;
  std::thread other([&] { first_count = stream_inserts(first, 1, kInserts, kInserts); });
  const int second_count = stream_inserts(second, 2, kInserts, kInserts);
  other.join();
  std::cout << "two instances, " << kInserts << " inserts each: " << milliseconds_since(start)
            << " ms\n";
  EXPECT_EQ(first_count, kInserts);  // every answer as expected
  EXPECT_EQ(second_count, kInserts);
  first.close_input();
  second.close_input();
  expect_clean_exit(first.wait_for_exit(kPatience));
  expect_clean_exit(second.wait_for_exit(kPatience));

  PlainDatabase outside(database_in(home.path()));
  // Less the ones that left a transaction open, which held no lock against
  // the other instance for longer than their call.
  EXPECT_EQ(outside.text_of("SELECT count(*) FROM rows"),
            std::to_string(2 * (kInserts - kInserts / 100)));
}

// Bytes in the database and its write-ahead log.
std::uintmax_t bytes_on_disk(const std::filesystem::path& database) {
  std::uintmax_t total = 0;
  for (const auto& file : {database, std::filesystem::path(database.string() + "-wal")}) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (!error) total += size;
  }
  return total;
}

// A journal kept only in memory lets a crash in the middle of a large
// transaction leave the file half written, and a file taken out of
// write-ahead-log mode stays out of it at later starts.
TEST(BridgeCliReliability, AKillInALargeTransactionLeavesTheFileWholeInWriteAheadLogMode) {
  constexpr std::uintmax_t kRewrittenBeforeTheKill = 32U << 20U;
  const std::string kRows =
      "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 20000) ";
  TemporaryFolder home;
  const auto database = database_in(home.path());
  {
    auto cli = start_bridge_cli(home.path());
    expect_answer(cli, load_request(1), R"({"id":1,"ok")");
    expect_answer(cli, execute_request(2, "CREATE TABLE big (v BLOB)", "[]"), R"({"id":2,"ok")");
    expect_answer(
        cli, execute_request(3, kRows + "INSERT INTO big SELECT randomblob(1000) FROM c", "[]"),
        R"({"id":3,"ok":[20000,)");
    expect_answer(cli, execute_request(4, "PRAGMA journal_mode = MEMORY", "[]"),
                  R"({"id":4,"err":"error returned from database: (code: 23) )");
    const std::uintmax_t before = bytes_on_disk(database);
    // Every row grows and moves, then the transaction stays open until the kill.
    ASSERT_TRUE(cli.send(execute_request(
        5, std::string("BEGIN; UPDATE big SET v = randomblob(3000); ") + kNeverEnds, "[]")));
    const auto deadline = Clock::now() + kPatience;
    while (bytes_on_disk(database) < before + kRewrittenBeforeTheKill && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(bytes_on_disk(database), before + kRewrittenBeforeTheKill)
        << "the transaction wrote too little";
    cli.kill_hard();
    const auto status = cli.wait_for_exit(kPatience);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
  }
  auto later = start_bridge_cli(home.path());
  expect_answer(later, load_request(1), R"({"id":1,"ok")");
  expect_answer(later, select_request(2, "PRAGMA journal_mode"),
                R"({"id":2,"ok":[{"journal_mode":"wal"}]})");
  expect_answer(later, select_request(3, "PRAGMA integrity_check"),
                R"({"id":3,"ok":[{"integrity_check":"ok"}]})");
  // Nothing of the transaction that never committed.
  expect_answer(later, select_request(4, "SELECT count(*) AS n, sum(length(v)) AS bytes FROM big"),
                R"({"id":4,"ok":[{"n":20000,"bytes":20000000}]})");
}

}  // namespace
}  // namespace tarnwick::reliability
