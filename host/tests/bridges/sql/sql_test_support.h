// What the SQL bridge's tests share: a temporary application folder, sending
// a command and waiting for its answer, a gate that holds connections busy,
// a plain SQLite connection that looks at the file from outside, and an
// empty database in memory.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "bridges/sql/sql_bridge.h"
#include "bridges/sql/sqlite_handles.h"
#include "commands/command.h"
#include "common/temporary_folder.h"

namespace tarnwick::bridges::sql::test_support {

inline constexpr const char* kDb = "sqlite:tarnwick.db";

using testing::TemporaryFolder;

// Sends name with args; the future holds the one answer.
std::future<commands::CommandResult> send(SqlBridge& bridge, const std::string& name,
                                          commands::Json args);
// Waits for an answer (a missing one after a minute fails the test).
commands::CommandResult answer_of(std::future<commands::CommandResult>& pending);
// send, then answer_of.
commands::CommandResult call(SqlBridge& bridge, const std::string& name, commands::Json args);

// The arguments of execute or select on kDb.
commands::Json statement(const std::string& query, commands::Json values = commands::Json::array());

// Shorthands for the commands on kDb; each expects success and answers the value.
commands::Json load(SqlBridge& bridge, const std::string& db = kDb);
commands::Json execute(SqlBridge& bridge, const std::string& query,
                       commands::Json values = commands::Json::array());
commands::Json select(SqlBridge& bridge, const std::string& query,
                      commands::Json values = commands::Json::array());
// The error text of a command that must fail.
std::string error_of(SqlBridge& bridge, const std::string& name, commands::Json args);

// Every connection that passes blocks until the gate opens.
class Gate {
 public:
  void pass();
  // True once count connections are waiting (false after a minute).
  bool wait_until_held(std::size_t count);
  void open();
  // The hook for SqlBridgeOptions::before_statement.
  static std::function<void()> hook(const std::shared_ptr<Gate>& gate);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t held_ = 0;
  bool open_ = false;
};

// Something a thread of the bridge reaches, which a test waits for.
class Milestone {
 public:
  void reach();
  // True once reached (false after a minute).
  bool wait_until_reached();
  // The hook for SqlBridgeOptions::while_close_waits.
  static std::function<void()> hook(const std::shared_ptr<Milestone>& milestone);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
};

// A connection of the test's own, outside any bridge.
class PlainDatabase {
 public:
  explicit PlainDatabase(const std::filesystem::path& file);
  ~PlainDatabase();
  PlainDatabase(const PlainDatabase&) = delete;
  PlainDatabase& operator=(const PlainDatabase&) = delete;
  void run(const std::string& sql);
  // The first column of the first row as text ("" when there is no row).
  std::string text_of(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

// An empty database in memory, on a connection of the test's own.
DatabaseHandle in_memory_database();

}  // namespace tarnwick::bridges::sql::test_support
