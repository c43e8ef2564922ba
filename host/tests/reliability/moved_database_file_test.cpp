// The bridge CLI's database file moved away, into the bin, replaced by a
// backup or deleted while inserts stream in: every insert acknowledged is in
// the file that was moved (wherever it went), none after the move is, every
// file involved passes its integrity check, and the next start opens
// whatever lies at the path whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "bridges/sql/sql_test_support.h"
#include "reliability/bridge_cli_requests.h"

namespace tarnwick::reliability {
namespace {

using bridges::sql::test_support::PlainDatabase;
using bridges::sql::test_support::TemporaryFolder;
using testing::BridgeCliProcess;

constexpr auto kPatience = std::chrono::seconds(30);
constexpr int kInserts = 300;
constexpr int kBackupRows = 300;
constexpr const char* kBackupWriter = "backup";

enum class Move {
  kRenamed,           // mv tarnwick.db old.db
  kMovedToTheBin,     // a file manager's delete: into another folder
  kReplacedByBackup,  // mv backup.db tarnwick.db; the old file kept by a second link
  kDeleted,           // rm tarnwick.db
};

struct MoveCase {
  const char* name;
  Move move;
};

std::filesystem::path app_folder_in(const std::filesystem::path& home) {
  return home / "data" / "com.local.tarnwick";
}

std::string moved_text(const std::filesystem::path& database) {
  return "database file " + database.string() +
         " was moved, replaced or deleted while the program ran: nothing was written; restart "
         "the program to open the database at that path";
}

std::string answer_line(int id, const std::string& body) {
  return "{\"id\":" + std::to_string(id) + "," + body + "}";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void expect_clean_exit(BridgeCliProcess& cli) {
  cli.close_input();
  const auto status = cli.wait_for_exit(kPatience);
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

void make_backup(const std::filesystem::path& file) {
  PlainDatabase backup(file);
  backup.run("PRAGMA journal_mode = WAL");
  backup.run("CREATE TABLE rows (writer TEXT, n INTEGER)");
  backup.run(
      std::string("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < ") +
      std::to_string(kBackupRows) + ") INSERT INTO rows SELECT '" + kBackupWriter + "', n FROM c");
}

// Where the file that the program had open lies after the move; empty when
// it is gone.
std::filesystem::path move_file(Move move, const std::filesystem::path& database,
                                const std::filesystem::path& home) {
  const auto folder = database.parent_path();
  switch (move) {
    case Move::kRenamed:
      std::filesystem::rename(database, folder / "old.db");
      return folder / "old.db";
    case Move::kMovedToTheBin: {
      const auto bin = home / "Trash" / "files";
      std::filesystem::create_directories(bin);
      std::filesystem::rename(database, bin / "tarnwick.db");
      return bin / "tarnwick.db";
    }
    case Move::kReplacedByBackup:
      std::filesystem::create_hard_link(database, home / "kept.db");
      std::filesystem::rename(home / "backup.db", database);
      return home / "kept.db";
    case Move::kDeleted:
      std::filesystem::remove(database);
      return {};
  }
  return {};
}

// The n of every row the file holds of this run's inserts.
std::set<int> inserted_rows_in(PlainDatabase& file) {
  std::set<int> rows;
  std::stringstream list(file.text_of(
      "SELECT group_concat(n) FROM (SELECT n FROM rows WHERE writer = 'cli' ORDER BY n)"));
  for (std::string n; std::getline(list, n, ',');) rows.insert(std::stoi(n));
  return rows;
}

// Opens the file alone, as nothing beside it holds a log of it any more.
void expect_whole_file_holding(const std::filesystem::path& file, const std::set<int>& rows) {
  SCOPED_TRACE(file.string());
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::filesystem::path log = file.string() + "-wal";
  EXPECT_TRUE(!std::filesystem::exists(log) || std::filesystem::file_size(log) == 0)
      << "a log with frames beside it";
  PlainDatabase outside(file);
  EXPECT_EQ(outside.text_of("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(inserted_rows_in(outside), rows);
}

// What the next start finds at the path: a whole database holding rows of
// the named writer.
void expect_next_start_finds(const std::filesystem::path& home, const std::string& count_query,
                             const std::string& count) {
  auto cli = start_bridge_cli(home / "data");
  EXPECT_EQ(cli.exchange(load_request(1)), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
  EXPECT_EQ(cli.exchange(select_request(2, "PRAGMA integrity_check")),
            R"({"id":2,"ok":[{"integrity_check":"ok"}]})");
  EXPECT_EQ(cli.exchange(select_request(3, count_query)), R"({"id":3,"ok":[{"n":)" + count + "}]}");
  expect_clean_exit(cli);
}

void PrintTo(const MoveCase& move, std::ostream* out) { *out << move.name; }

class MovedDatabaseFile : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MovedDatabaseFile, KeepsEveryAcknowledgedRowWithTheMovedFileAndAcknowledgesNoneAfter) {
  const Move move = GetParam().move;
  TemporaryFolder home;
  const auto database = app_folder_in(home.path()) / "tarnwick.db";
  if (move == Move::kReplacedByBackup) make_backup(home.path() / "backup.db");
  std::mt19937 random(std::random_device{}());
  const int move_after = std::uniform_int_distribution<int>(20, kInserts - 50)(random);

  std::set<int> acknowledged;
  std::filesystem::path moved_to;
  {
    auto cli = start_bridge_cli(home.path() / "data");
    ASSERT_EQ(cli.exchange(load_request(-1)), R"({"id":-1,"ok":"sqlite:tarnwick.db"})");
    ASSERT_EQ(cli.exchange(execute_request(-2, "CREATE TABLE rows (writer TEXT, n INTEGER)", "[]")),
              R"({"id":-2,"ok":[0,0]})");
    // All sent at once, so that some are in flight while the file moves.
    std::thread sender([&] {
      for (int n = 0; n < kInserts; ++n) {
        if (!cli.send(execute_request(n, "INSERT INTO rows VALUES ('cli', ?)",
                                      "[" + std::to_string(n) + "]"))) {
          return;
        }
      }
    });
    bool refused = false;
    for (int n = 0; n < kInserts; ++n) {
      if (n == move_after) moved_to = move_file(move, database, home.path());
      const auto answer = cli.read_line(kPatience);
      if (!answer) {
        ADD_FAILURE() << "no answer to insert " << n;
        break;
      }
      if (*answer == answer_line(n, R"("err":)" + quoted(moved_text(database)))) {
        refused = true;
      } else if (!refused && answer->starts_with("{\"id\":" + std::to_string(n) + ",\"ok\":[1,")) {
        acknowledged.insert(n);
      } else {
        ADD_FAILURE() << "insert " << n << (refused ? " after a refusal" : "") << ": " << *answer;
      }
    }
    sender.join();
    EXPECT_TRUE(refused) << "every insert acknowledged after the move";
    EXPECT_GE(static_cast<int>(acknowledged.size()), move_after);
    // Reads are refused too, and so is a second load.
    EXPECT_EQ(cli.exchange(select_request(kInserts, "SELECT 1 AS one")),
              answer_line(kInserts, R"("err":)" + quoted(moved_text(database))));
    EXPECT_EQ(cli.exchange(load_request(kInserts + 1)),
              answer_line(kInserts + 1, R"("err":)" + quoted(moved_text(database))));
    expect_clean_exit(cli);
  }
  std::cout << GetParam().name << " after " << move_after << " answers: " << acknowledged.size()
            << " of " << kInserts << " inserts acknowledged\n";

  if (!moved_to.empty()) expect_whole_file_holding(moved_to, acknowledged);
  if (move == Move::kReplacedByBackup) {
    PlainDatabase backup(database);
    EXPECT_EQ(backup.text_of("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(inserted_rows_in(backup), std::set<int>{});
  }
  if (move == Move::kReplacedByBackup) {
    expect_next_start_finds(home.path(), "SELECT count(*) AS n FROM rows WHERE writer = 'backup'",
                            std::to_string(kBackupRows));
    return;
  }
  // A new, empty database at the path.
  expect_next_start_finds(home.path(), "SELECT count(*) AS n FROM sqlite_master", "0");
  if (move == Move::kRenamed) {
    // Moved back while the program is not running, it holds every row again.
    std::filesystem::rename(moved_to, database);
    expect_next_start_finds(home.path(), "SELECT count(*) AS n FROM rows WHERE writer = 'cli'",
                            std::to_string(acknowledged.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(AllMoves, MovedDatabaseFile,
                         ::testing::Values(MoveCase{"Renamed", Move::kRenamed},
                                           MoveCase{"MovedToTheBin", Move::kMovedToTheBin},
                                           MoveCase{"ReplacedByABackup", Move::kReplacedByBackup},
                                           MoveCase{"Deleted", Move::kDeleted}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tarnwick::reliability
