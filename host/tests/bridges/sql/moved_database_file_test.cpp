// A database file moved while its pool lives, whether a connection is still
// open on it or the pool would have to open a new one; and which changes at
// the path count as a move.
#include "bridges/sql/moved_database_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bridges/sql/sql_bridge.h"
#include "sql_test_support.h"

namespace tarnwick::bridges::sql {
namespace {

using namespace test_support;

// Truncates and rewrites the existing file, so the same file stays at the path. The
// CopiedOverInPlace case relies on this.
void write_file(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// name labels the case, change alters what lies at the path, and moved is what the watch must
// report afterwards.
struct PathChange {
  const char* name;
  std::function<void(const std::filesystem::path&)> change;
  bool moved;
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const PathChange& change, std::ostream* out) { *out << change.name; }

class DatabaseFileWatchTest : public ::testing::TestWithParam<PathChange> {};

TEST_P(DatabaseFileWatchTest, TellsAMoveFromAChangeInPlace) {
  TemporaryFolder folder;
  const auto file = folder.path() / "tarnwick.db";
  std::filesystem::create_directories(folder.path());
  write_file(file, "opened");
  // The watch is taken while the file exists, so it refers to that file and not merely to the
  // path.
  DatabaseFileWatch watch(file);
  ASSERT_FALSE(watch.moved());
  GetParam().change(file);
  // Only a rewrite in place leaves the watched file at the path. A rename, a removal, or another
  // file renamed over the path all count as a move.
  EXPECT_EQ(watch.moved(), GetParam().moved);
  // Once moved, always moved, whatever lies at the path later.
  if (GetParam().moved) {
    write_file(file, "back");
    EXPECT_TRUE(watch.moved());
  }
}

INSTANTIATE_TEST_SUITE_P(
    PathChanges, DatabaseFileWatchTest,
    ::testing::Values(PathChange{"CopiedOverInPlace",
                                 [](const auto& file) { write_file(file, "backup"); }, false},
                      PathChange{"Renamed",
                                 [](const auto& file) {
                                   std::filesystem::rename(file, file.parent_path() / "old.db");
                                 },
                                 true},
                      PathChange{"Deleted", [](const auto& file) { std::filesystem::remove(file); },
                                 true},
                      PathChange{"ReplacedByAnother",
                                 [](const auto& file) {
                                   write_file(file.parent_path() / "backup.db", "backup");
                                   // After this rename the path holds a different file under the
                                   // same name, and the watch must still tell it from the first.
                                   std::filesystem::rename(file.parent_path() / "backup.db", file);
                                 },
                                 true}),
    [](const ::testing::TestParamInfo<PathChange>& info) { return std::string(info.param.name); });

// A watch started with no file at the path adopts the first file that appears there. Removing that
// file afterwards then counts as a move.
TEST(DatabaseFileWatch, AFileMissingAtFirstIsTheOneFoundThereLater) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder.path());
  const auto file = folder.path() / "tarnwick.db";
  DatabaseFileWatch watch(file);
  EXPECT_FALSE(watch.moved());
  write_file(file, "created");
  EXPECT_FALSE(watch.moved());
  std::filesystem::remove(file);
  EXPECT_TRUE(watch.moved());
}

struct PoolState {
  const char* name;
  // A connection unused for this long closes; zero closes it after each call.
  std::chrono::milliseconds idle_timeout;
};

void PrintTo(const PoolState& state, std::ostream* out) { *out << state.name; }

class MovedDatabaseFilePoolTest : public ::testing::TestWithParam<PoolState> {};

TEST_P(MovedDatabaseFilePoolTest, RefusesEveryCallOpensNothingAtThePathAndFoldsTheLog) {
  TemporaryFolder folder;
  const auto file = folder.path() / "tarnwick.db";
  const auto old = folder.path() / "old.db";
  SqlBridgeOptions options;
  // Six hundred seconds keeps a connection open across the calls below. Zero closes it after each
  // call, so the pool would have to open a new one at the path and must refuse instead.
  options.idle_timeout = GetParam().idle_timeout;
  SqlBridge bridge(folder.path(), options);
  load(bridge);
  execute(bridge, "CREATE TABLE t (a)");
  execute(bridge, "INSERT INTO t VALUES (1), (2), (3)");
  // The database is moved away while the bridge still has it loaded.
  std::filesystem::rename(file, old);

  // Writes, reads and a fresh load of the same URL all answer with the text naming the original
  // path.
  EXPECT_EQ(error_of(bridge, "execute", statement("INSERT INTO t VALUES (4)")),
            database_moved_text(file));
  EXPECT_EQ(error_of(bridge, "select", statement("SELECT count(*) FROM t")),
            database_moved_text(file));
  EXPECT_EQ(error_of(bridge, "load", {{"db", kDb}}), database_moved_text(file));
  // No refused call may have created a new, empty database where the old one was.
  EXPECT_FALSE(std::filesystem::exists(file));
  // on_exit closes the pool. The checks below need the log beside the moved file to be empty or
  // gone, which means it was folded into old.db.
  bridge.on_exit();

  EXPECT_TRUE(!std::filesystem::exists(old.string() + "-wal") ||
              std::filesystem::file_size(old.string() + "-wal") == 0);
  // No log may have been started under the old name either.
  const auto log_at_the_path = folder.path() / "tarnwick.db-wal";
  EXPECT_TRUE(!std::filesystem::exists(log_at_the_path) ||
              std::filesystem::file_size(log_at_the_path) == 0);
  // The moved file is opened outside the bridge: it must pass integrity_check and hold all three
  // rows written before the move.
  PlainDatabase moved(old);
  EXPECT_EQ(moved.text_of("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(moved.text_of("SELECT group_concat(a) FROM t"), "1,2,3");
}

INSTANTIATE_TEST_SUITE_P(
    PoolStates, MovedDatabaseFilePoolTest,
    ::testing::Values(PoolState{"WithAConnectionOpen", std::chrono::seconds(600)},
                      PoolState{"WithNoConnectionOpen", std::chrono::milliseconds(0)}),
    [](const ::testing::TestParamInfo<PoolState>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwick::bridges::sql
