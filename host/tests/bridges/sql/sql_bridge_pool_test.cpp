// The life of the bridge's pools: load, reload, limits, timeouts, shutdown
// and two bridges on one file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "bridges/sql/sql_bridge.h"
#include "sql_test_support.h"
#include "system/thread_spawn.h"

namespace tarnwick::bridges::sql {
namespace {

using commands::Json;
using namespace test_support;

constexpr const char* kNeverEnds =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";
constexpr auto kHangGuard = std::chrono::seconds(10);

// The threads of this process, and its descriptors open on files whose
// path starts with prefix.
std::size_t thread_count() {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                    std::filesystem::directory_iterator()));
}
std::size_t descriptors_on(const std::filesystem::path& prefix) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().starts_with(prefix.string())) ++count;
  }
  return count;
}

// Polls until done() holds; false after a minute.
template <typename Done>
bool wait_until(Done done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Stands in for a full disk: no file of the process grows while it lives.
class NoFileGrows {
 public:
  NoFileGrows() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Ignored, the signal turns into a failed write.
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileGrows() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
  }
  NoFileGrows(const NoFileGrows&) = delete;
  NoFileGrows& operator=(const NoFileGrows&) = delete;

 private:
  rlimit saved_{};
  sighandler_t saved_handler_;
};

class SqlPoolTest : public ::testing::Test {
 protected:
  // Opens the gate before the bridge closes, so that a failing test cannot
  // leave a worker waiting forever.
  ~SqlPoolTest() override {
    gate_->open();
    bridge_.reset();
  }

  SqlBridge& make_bridge(SqlBridgeOptions options = {}) {
    bridge_ = std::make_unique<SqlBridge>(folder_.path(), std::move(options));
    return *bridge_;
  }

  std::filesystem::path file(const std::string& suffix = "") const {
    return folder_.path() / ("tarnwick.db" + suffix);
  }

  TemporaryFolder folder_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::unique_ptr<SqlBridge> bridge_;
};

TEST_F(SqlPoolTest, ANewFileIsPutInWriteAheadLogMode) {
  SqlBridge& bridge = make_bridge();
  load(bridge);
  PlainDatabase outside(file());
  EXPECT_EQ(outside.text_of("PRAGMA journal_mode"), "wal");
}

TEST_F(SqlPoolTest, AnExistingFileKeepsItsJournalMode) {
  {
    PlainDatabase earlier(file());
    earlier.run("PRAGMA journal_mode = DELETE; CREATE TABLE t (a)");
  }
  SqlBridge& bridge = make_bridge();
  load(bridge);
  execute(bridge, "INSERT INTO t VALUES (1)");
  EXPECT_EQ(select(bridge, "PRAGMA journal_mode").dump(), R"([{"journal_mode":"delete"}])");
  EXPECT_FALSE(std::filesystem::exists(file("-wal")));
}

TEST_F(SqlPoolTest, AReloadClosesTheOldPoolAndKeepsTheData) {
  SqlBridge& bridge = make_bridge();
  load(bridge);
  execute(bridge, "CREATE TABLE t (a INTEGER)");
  execute(bridge, "INSERT INTO t VALUES (1)");
  // An open connection keeps the write-ahead log; the last one to close removes it.
  ASSERT_TRUE(std::filesystem::exists(file("-wal")));

  EXPECT_EQ(load(bridge), Json(kDb));
  EXPECT_FALSE(std::filesystem::exists(file("-wal")));
  EXPECT_EQ(select(bridge, "SELECT a FROM t").dump(), R"([{"a":1}])");
}

TEST_F(SqlPoolTest, CloseEndsThePoolOfThatDatabase) {
  SqlBridge& bridge = make_bridge();
  load(bridge);
  execute(bridge, "CREATE TABLE t (a)");
  EXPECT_EQ(call(bridge, "close", {{"db", kDb}}).parsed_value(), Json(true));
  EXPECT_FALSE(std::filesystem::exists(file("-wal")));
  EXPECT_EQ(error_of(bridge, "select", statement("SELECT 1")),
            "database sqlite:tarnwick.db not loaded");
}

TEST_F(SqlPoolTest, ARequestWaitsForAFreeConnectionUntilTheAcquireTimeout) {
  SqlBridgeOptions options;
  options.max_connections = 2;
  options.acquire_timeout = std::chrono::milliseconds(50);
  options.before_statement = Gate::hook(gate_);
  SqlBridge& bridge = make_bridge(options);
  load(bridge);

  auto first = send(bridge, "select", statement("SELECT 1 AS a"));
  auto second = send(bridge, "select", statement("SELECT 2 AS a"));
  ASSERT_TRUE(gate_->wait_until_held(2));
  EXPECT_EQ(error_of(bridge, "select", statement("SELECT 3 AS a")),
            "pool timed out while waiting for an open connection");

  gate_->open();
  EXPECT_EQ(answer_of(first).parsed_value().dump(), R"([{"a":1}])");
  EXPECT_EQ(answer_of(second).parsed_value().dump(), R"([{"a":2}])");
  EXPECT_EQ(select(bridge, "SELECT 4 AS a").dump(), R"([{"a":4}])");
}

// Thousands of loaded databases would each keep their threads and files.
TEST_F(SqlPoolTest, AnIdlePoolKeepsNoThreadAndNoFile) {
  SqlBridgeOptions options;
  options.max_connections = 3;
  options.idle_timeout = std::chrono::milliseconds(0);
  options.before_statement = Gate::hook(gate_);
  SqlBridge& bridge = make_bridge(options);
  const std::size_t idle_threads = thread_count();
  load(bridge);
  std::vector<std::future<commands::CommandResult>> answers;
  for (int n = 0; n < 4; ++n) answers.push_back(send(bridge, "select", statement("SELECT 1 AS a")));
  // Three connections busy and one request waiting for them.
  ASSERT_TRUE(gate_->wait_until_held(3));
  EXPECT_GT(thread_count(), idle_threads + 3);
  gate_->open();
  for (auto& answer : answers) EXPECT_EQ(answer_of(answer).parsed_value().dump(), R"([{"a":1}])");

  EXPECT_TRUE(wait_until([&] { return thread_count() == idle_threads; }))
      << thread_count() << " threads, " << idle_threads << " before";
  EXPECT_TRUE(wait_until([&] { return descriptors_on(file()) == 0; }));
  // And it serves again.
  EXPECT_EQ(select(bridge, "SELECT 2 AS a").dump(), R"([{"a":2}])");
}

TEST_F(SqlPoolTest, LoadsPastThePoolCapAreRefusedButTheMainDatabaseAlwaysLoads) {
  SqlBridgeOptions options;
  options.max_pools = 2;
  SqlBridge& bridge = make_bridge(options);
  load(bridge, "sqlite:a.db");
  load(bridge, "sqlite:b.db");
  const std::string refused = "too many databases loaded: at most 2 besides sqlite:tarnwick.db";
  EXPECT_EQ(error_of(bridge, "load", {{"db", "sqlite:c.db"}}), refused);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "c.db"));
  EXPECT_EQ(load(bridge), Json(kDb));
  EXPECT_EQ(load(bridge, "sqlite:a.db"), Json("sqlite:a.db"));
  // A closed pool makes room.
  EXPECT_EQ(call(bridge, "close", {{"db", "sqlite:b.db"}}).parsed_value(), Json(true));
  EXPECT_EQ(load(bridge, "sqlite:c.db"), Json("sqlite:c.db"));
  EXPECT_EQ(error_of(bridge, "load", {{"db", "sqlite:d.db"}}), refused);
}

// Loading takes no thread of its own; a statement that finds none to run on
// is answered with the reason.
TEST_F(SqlPoolTest, AThreadThatCannotStartRefusesTheStatementAndTheMainDatabaseStillLoads) {
  SqlBridge& bridge = make_bridge();
  system::limit_thread_spawns_for_testing(0);
  const commands::CommandResult loaded = call(bridge, "load", {{"db", kDb}});
  const commands::CommandResult selected = call(bridge, "select", statement("SELECT 1 AS a"));
  system::limit_thread_spawns_for_testing(std::nullopt);
  EXPECT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(selected.error,
            "failed to spawn the sql bridge's connection thread: Resource temporarily unavailable");
  EXPECT_EQ(select(bridge, "SELECT 1 AS a").dump(), R"([{"a":1}])");
}

struct ReuseCase {
  std::string label;
  std::chrono::milliseconds idle_timeout;
  std::chrono::milliseconds max_lifetime;
  bool same_connection;
};

// The last inserted row id is the connection's own: a later call on the same
// connection still reads it, a new connection reads 0.
TEST_F(SqlPoolTest, ConnectionsAreReplacedWhenIdleOrOldAtHandOut) {
  const std::vector<ReuseCase> cases = {
      {"defaults", SqlBridgeOptions{}.idle_timeout, SqlBridgeOptions{}.max_lifetime, true},
      {"idle", std::chrono::milliseconds(0), SqlBridgeOptions{}.max_lifetime, false},
      {"lifetime", SqlBridgeOptions{}.idle_timeout, std::chrono::milliseconds(0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SqlBridgeOptions options;
    options.max_connections = 1;
    options.idle_timeout = c.idle_timeout;
    options.max_lifetime = c.max_lifetime;
    SqlBridge& bridge = make_bridge(options);
    load(bridge);
    execute(bridge,
            "CREATE TABLE IF NOT EXISTS mine (a); INSERT OR REPLACE INTO mine (rowid, a) "
            "VALUES (4242, 1)");
    EXPECT_EQ(select(bridge, "SELECT last_insert_rowid() AS id").dump(),
              c.same_connection ? R"([{"id":4242}])" : R"([{"id":0}])");
  }
}

TEST_F(SqlPoolTest, OnExitWaitsForStatementsInFlight) {
  SqlBridgeOptions options;
  options.before_statement = Gate::hook(gate_);
  const auto close_waits = std::make_shared<Milestone>();
  options.while_close_waits = Milestone::hook(close_waits);
  // The statement is held for longer than the default grace.
  options.exit_grace = std::chrono::minutes(1);
  SqlBridge& bridge = make_bridge(options);
  load(bridge);
  auto created = send(bridge, "execute", statement("CREATE TABLE t (a)"));
  ASSERT_TRUE(gate_->wait_until_held(1));

  // The statement is held until the close waits for it, or until on_exit
  // returned without waiting.
  auto exited = std::async(std::launch::async, [&] {
    bridge.on_exit();
    const bool answered = created.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    close_waits->reach();
    return answered;
  });
  EXPECT_TRUE(close_waits->wait_until_reached());
  gate_->open();
  EXPECT_TRUE(exited.get()) << "on_exit returned before the statement was answered";
  EXPECT_TRUE(answer_of(created).ok);

  PlainDatabase outside(file());
  EXPECT_EQ(outside.text_of("SELECT count(*) FROM sqlite_schema WHERE name = 't'"), "1");
  EXPECT_EQ(error_of(bridge, "load", {{"db", kDb}}),
            "attempted to acquire a connection on a closed pool");
}

TEST_F(SqlPoolTest, OnExitInterruptsAStatementThatNeverEndsAndRefusesTheWaitingOnes) {
  SqlBridgeOptions options;
  options.max_connections = 1;
  options.exit_grace = std::chrono::milliseconds(250);
  options.before_statement = Gate::hook(gate_);
  gate_->open();
  SqlBridge& bridge = make_bridge(options);
  load(bridge);
  execute(bridge, "CREATE TABLE t (a)");
  auto endless = send(bridge, "select", statement(kNeverEnds));
  ASSERT_TRUE(gate_->wait_until_held(2));  // the CREATE, then this one
  auto waiting = send(bridge, "execute", statement("INSERT INTO t VALUES (1)"));

  auto exited = std::async(std::launch::async, [&] { bridge.on_exit(); });
  ASSERT_EQ(exited.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(answer_of(endless).error, "error returned from database: (code: 9) interrupted");
  EXPECT_EQ(answer_of(waiting).error, "attempted to acquire a connection on a closed pool");
  // An interrupt left standing would stop the checkpoint of the last close.
  EXPECT_FALSE(std::filesystem::exists(file("-wal")));
}

// A reload closes the old pool on a worker of the bridge; that close too
// must give way at the end of the run.
TEST_F(SqlPoolTest, OnExitInterruptsAPoolThatAReloadIsClosing) {
  SqlBridgeOptions options;
  options.before_statement = Gate::hook(gate_);
  options.exit_grace = std::chrono::milliseconds(0);
  const auto close_waits = std::make_shared<Milestone>();
  options.while_close_waits = Milestone::hook(close_waits);
  gate_->open();
  SqlBridge& bridge = make_bridge(options);
  load(bridge);
  auto endless = send(bridge, "select", statement(kNeverEnds));
  ASSERT_TRUE(gate_->wait_until_held(1));
  auto reloaded = send(bridge, "load", {{"db", kDb}});
  // The reload's close is stuck behind the endless statement.
  ASSERT_TRUE(close_waits->wait_until_reached());
  EXPECT_EQ(reloaded.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  auto exited = std::async(std::launch::async, [&] { bridge.on_exit(); });
  ASSERT_EQ(exited.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_EQ(answer_of(endless).error, "error returned from database: (code: 9) interrupted");
  EXPECT_EQ(answer_of(reloaded).parsed_value(), Json(kDb));
}

// A full disk at the first load: a file left empty would pass for an
// existing database at the next load, which would then never switch it to
// the write-ahead log.
TEST_F(SqlPoolTest, AFailedCreationLeavesNoFileAndALaterLoadCreatesIt) {
  SqlBridge& bridge = make_bridge();
  {
    NoFileGrows full_disk;
    // The limit's failed write is answered as a full disk's.
    EXPECT_EQ(error_of(bridge, "load", {{"db", kDb}}),
              "error returned from database: (code: 13) database or disk is full");
  }
  EXPECT_FALSE(std::filesystem::exists(file()));
  load(bridge);
  execute(bridge, "CREATE TABLE t (a)");
  PlainDatabase outside(file());
  EXPECT_EQ(outside.text_of("PRAGMA journal_mode"), "wal");
}

// What an earlier build left after such a failure.
TEST_F(SqlPoolTest, AnEmptyFileIsMadeAWriteAheadLogDatabase) {
  std::filesystem::create_directories(folder_.path());
  std::ofstream{file()};  // NOLINT(bugprone-unused-raii): creating the file is the point
  ASSERT_EQ(std::filesystem::file_size(file()), 0u);
  SqlBridge& bridge = make_bridge();
  load(bridge);
  PlainDatabase outside(file());
  EXPECT_EQ(outside.text_of("PRAGMA journal_mode"), "wal");
}

// After the end of the run the database file holds everything on its own,
// however many connections were open: the last one to close folds the
// write-ahead log back in and removes it. Several rounds, since connections
// closing side by side each see the others still open.
TEST_F(SqlPoolTest, OnExitLeavesNoWriteAheadLogBehindSeveralConnections) {
  constexpr std::size_t kConnections = 4;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    gate_ = std::make_shared<Gate>();
    SqlBridgeOptions options;
    options.max_connections = kConnections;
    options.before_statement = Gate::hook(gate_);
    SqlBridge& bridge = make_bridge(options);
    load(bridge);
    std::vector<std::future<commands::CommandResult>> pending;
    for (std::size_t n = 0; n < kConnections; ++n) {
      pending.push_back(
          send(bridge, "execute",
               statement("CREATE TABLE IF NOT EXISTS t (a); INSERT INTO t VALUES (1)")));
    }
    // Each statement is held on a connection of its own until all are open.
    ASSERT_TRUE(gate_->wait_until_held(kConnections));
    gate_->open();
    for (auto& answer : pending) EXPECT_TRUE(answer_of(answer).ok);
    ASSERT_TRUE(std::filesystem::exists(file("-wal")));

    bridge.on_exit();
    ASSERT_FALSE(std::filesystem::exists(file("-wal")));
  }
  PlainDatabase outside(file());
  EXPECT_EQ(outside.text_of("SELECT count(*) FROM t"), std::to_string(20 * kConnections));
}

TEST_F(SqlPoolTest, TwoBridgesOnOneFileWriteInParallelWithoutFailing) {
  SqlBridge& first = make_bridge();
  SqlBridge second(folder_.path());
  load(first);
  load(second);
  execute(first, "CREATE TABLE t (bridge INTEGER, n INTEGER)");

  constexpr int kEach = 100;
  std::vector<std::future<commands::CommandResult>> pending;
  for (int n = 0; n < kEach; ++n) {
    for (auto [bridge, id] : {std::pair{&first, 1}, std::pair{&second, 2}}) {
      pending.push_back(
          send(*bridge, "execute", statement("INSERT INTO t VALUES (?, ?)", Json::array({id, n}))));
    }
  }
  for (auto& answer : pending) {
    const commands::CommandResult result = answer_of(answer);
    EXPECT_TRUE(result.ok) << result.error;
  }
  EXPECT_EQ(select(second, "SELECT bridge, count(*) AS rows FROM t GROUP BY bridge").dump(),
            R"([{"bridge":1,"rows":100},{"bridge":2,"rows":100}])");
}

}  // namespace
}  // namespace tarnwick::bridges::sql
