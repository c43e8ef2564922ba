// The SQL bridge: the page's door to SQLite database files in the
// application's folder. Commands: "load" {db}, "execute" {db, query, values},
// "select" {db, query, values} and "close" {db}; each answers once, from a
// worker thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bridges/sql/connection_pool.h"
#include "bridges/sql/sql_bridge_options.h"
#include "commands/bridge.h"
#include "commands/task_pool.h"

namespace tarnwick::bridges::sql {

[[nodiscard]] std::string too_many_pools_text(std::size_t limit, std::string_view main_database);

class SqlBridge final : public commands::Bridge {
 public:
  // app_folder is where the databases live; it is created on every load.
  explicit SqlBridge(std::filesystem::path app_folder, SqlBridgeOptions options = {});
  // Closes every pool, as on_exit does.
  ~SqlBridge() override;
  SqlBridge(const SqlBridge&) = delete;
  SqlBridge& operator=(const SqlBridge&) = delete;

  std::string_view name() const override { return "sql"; }

  // Main thread; never blocks on the database.
  //   load: "sqlite:NAME" opens NAME inside the application's folder, a
  //     missing or empty file made a database in write-ahead-log mode (a
  //     creation that fails leaves no file); answers db. Loading the
  //     same db again replaces its pool, closing the old one once its
  //     statements are done, unless the old one found its file moved (see
  //     ConnectionPool::file_moved): then the load is refused with
  //     database_moved_text and the old pool stays. Past the options' max_pools databases (the
  //     main database aside, which always loads) a new name is refused
  //     with too_many_pools_text.
  //   execute: answers [rows affected, last insert id].
  //   select: answers the rows, keys in result-column order.
  //   close: closes the pool of db and answers true.
  // Failures: "invalid connection url: " + db (with the reason when db
  // names a companion file of a database, see connection_url.h), "database " + db +
  // " not loaded", SQLite's error as "error returned from database: (code:
  // N) MESSAGE", "pool timed out while waiting for an open connection",
  // database_moved_text of moved_database_file.h, the
  // refusals of connection.h (a transaction left open, a NUL byte in the
  // query) and of statement_authorizer.h (as SQLite errors with code 23),
  // and the argument texts of commands/arguments.h. Below this call they
  // are thrown as SqlError and commands::InvalidArgs and become the
  // request's answer here, so handle throws neither.
  [[nodiscard]] bool handle(commands::CommandRequest& request) override;

  // Main thread. Finishes pending loads and closes, then closes every pool,
  // letting statements already asked for finish first for up to the exit
  // grace of the options; past it they are interrupted (each answered with
  // SQLite's "interrupted") and the waiting ones refused. Later loads are
  // refused.
  void on_exit() override;

 private:
  void load(commands::CommandRequest& request);
  void run_statement(commands::CommandRequest& request, bool with_rows);
  void close_pool(commands::CommandRequest& request);
  // On a worker of tasks_.
  void open_pool(const std::string& db, const std::filesystem::path& file,
                 const commands::Responder& responder);
  // With mutex_ held: the names loaded or being loaded that count against
  // max_pools, besides db.
  std::size_t pools_counted_besides(std::string_view db) const;
  // With mutex_ held: keeps pool where on_exit finds it while it closes.
  std::shared_ptr<ConnectionPool> retire(std::unique_ptr<ConnectionPool> pool);
  // Any thread but the pool's own: closes a retired pool and forgets it.
  void close_retired(const std::shared_ptr<ConnectionPool>& pool);

  const std::filesystem::path app_folder_;
  const SqlBridgeOptions options_;
  std::unique_ptr<commands::TaskPool> tasks_;  // loads and closes; null after on_exit

  // Guards pools_. A statement is handed to its pool with the lock held, so
  // that a pool taken out of the map has received every statement it will.
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<ConnectionPool>, std::less<>> pools_;
  // The names of the loads posted and not yet done, once per load.
  std::multiset<std::string, std::less<>> loading_;
  // Taken out of pools_ (closed or replaced) and still closing.
  std::vector<std::shared_ptr<ConnectionPool>> retiring_;
};

}  // namespace tarnwick::bridges::sql
