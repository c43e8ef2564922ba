#include "bridges/sql/sql_bridge.h"

#include <map>
#include <utility>

#include "bridges/sql/connection.h"
#include "bridges/sql/connection_url.h"
#include "bridges/sql/sql_error.h"
#include "commands/arguments.h"

namespace tarnwick::bridges::sql {

namespace {

constexpr std::size_t kTaskThreads = 2;

[[nodiscard]] std::string not_loaded_text(std::string_view db) {
  std::string text = "database ";
  text.append(db).append(" not loaded");
  return text;
}

// Absent and null both mean no values.
commands::Json take_values(commands::Json& args, std::string_view command) {
  auto found = args.find("values");
  if (found == args.end() || found->is_null()) return commands::Json::array();
  if (!found->is_array()) {
    throw commands::InvalidArgs(commands::invalid_args_text(
        "values", command, commands::invalid_type_reason(*found, "a sequence")));
  }
  return std::move(*found);
}

void create_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw SqlError("unable to create the application folder " + folder.string() + ": " +
                   error.message());
  }
}

bool is_empty_file(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return !error && size == 0;
}

// A missing file becomes a write-ahead-log database; an existing one keeps
// its journal mode. An empty file holds no database yet (SQLite creates the
// file at open and writes it only later), so it is made one as a missing
// file would be. The connection only proves the file opens: the pool opens
// its own when statements come.
void prepare_database_file(const std::filesystem::path& file, const SqlBridgeOptions& options) {
  // When the file cannot even be looked at, opening it fails and says why.
  std::error_code error;
  const bool fresh = !std::filesystem::exists(file, error) || is_empty_file(file);
  try {
    Connection first(file, ConnectionSettings{options.busy_timeout, 1});
    if (fresh) first.use_write_ahead_log();
  } catch (...) {
    // A failed creation (a full disk) leaves nothing that a later load
    // would take for a database. Only a file that is still empty goes: a
    // second instance may have written its database meanwhile.
    if (fresh && is_empty_file(file)) std::filesystem::remove(file, error);
    throw;
  }
}

std::function<commands::CommandResult(Connection&)> statement_runner(bool with_rows,
                                                                     std::string query,
                                                                     commands::Json values) {
  return [with_rows, query = std::move(query),
          values = std::move(values)](Connection& connection) -> commands::CommandResult {
    try {
      return commands::CommandResult::success_serialized(
          with_rows ? connection.select(query, values) : connection.execute(query, values));
    } catch (const SqlError& error) {
      return commands::CommandResult::failure(error.what());
    }
  };
}

}  // namespace

std::string too_many_pools_text(std::size_t limit, std::string_view main_database) {
  std::string text = "too many databases loaded: at most ";
  text.append(std::to_string(limit)).append(" besides ").append(main_database);
  return text;
}

SqlBridge::SqlBridge(std::filesystem::path app_folder, SqlBridgeOptions options)
    : app_folder_(std::move(app_folder)),
      options_(std::move(options)),
      tasks_(std::make_unique<commands::TaskPool>(kTaskThreads, "the sql bridge's worker thread")) {
}

SqlBridge::~SqlBridge() { on_exit(); }

bool SqlBridge::handle(commands::CommandRequest& request) {
  try {
    if (request.name == "load") {
      load(request);
    } else if (request.name == "execute") {
      run_statement(request, false);
    } else if (request.name == "select") {
      run_statement(request, true);
    } else if (request.name == "close") {
      close_pool(request);
    } else {
      return false;
    }
  } catch (const commands::InvalidArgs& error) {
    request.responder.reject(error.what());
  }
  return true;
}

void SqlBridge::load(commands::CommandRequest& request) {
  std::string db = commands::required_string(request.args, "db", request.name);
  auto file = database_file_for(db, app_folder_);
  if (!file) {
    request.responder.reject(invalid_url_text(db));
    return;
  }
  if (names_companion_file(db)) {
    request.responder.reject(companion_file_text(db));
    return;
  }
  if (!tasks_) {
    request.responder.reject(std::string(kPoolClosedText));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    const bool counted =
        db != options_.main_database && !pools_.contains(db) && !loading_.contains(db);
    if (counted && pools_counted_besides(db) >= options_.max_pools) {
      request.responder.reject(too_many_pools_text(options_.max_pools, options_.main_database));
      return;
    }
    loading_.insert(db);
  }
  tasks_->post([this, db = std::move(db), file = std::move(*file), responder = request.responder] {
    open_pool(db, file, responder);
    std::lock_guard lock(mutex_);
    loading_.erase(loading_.find(db));
  });
}

std::size_t SqlBridge::pools_counted_besides(std::string_view db) const {
  std::set<std::string_view> names;
  for (const auto& [name, pool] : pools_) names.insert(name);
  for (const auto& name : loading_) names.insert(name);
  names.erase(options_.main_database);
  names.erase(db);
  return names.size();
}

void SqlBridge::open_pool(const std::string& db, const std::filesystem::path& file,
                          const commands::Responder& responder) {
  {
    // The pool's connections may still have the moved file open: a new
    // pool would open the file at the path beside that file's log.
    std::unique_lock lock(mutex_);
    const auto current = pools_.find(db);
    if (current != pools_.end() && current->second->file_moved()) {
      std::string refusal = current->second->file_moved_text();
      lock.unlock();
      responder.reject(std::move(refusal));
      return;
    }
  }
  try {
    create_folder(app_folder_);
    prepare_database_file(file, options_);
    auto fresh = std::make_unique<ConnectionPool>(file, options_);
    std::shared_ptr<ConnectionPool> replaced;
    {
      std::lock_guard lock(mutex_);
      std::unique_ptr<ConnectionPool> old = std::exchange(pools_[db], std::move(fresh));
      if (old) replaced = retire(std::move(old));
    }
    if (replaced) close_retired(replaced);
    responder.resolve(db);
  } catch (const SqlError& error) {
    responder.reject(error.what());
  }
}

void SqlBridge::run_statement(commands::CommandRequest& request, bool with_rows) {
  const std::string db = commands::required_string(request.args, "db", request.name);
  std::string query = commands::required_string(request.args, "query", request.name);
  commands::Json values = take_values(request.args, request.name);
  PoolJob job{statement_runner(with_rows, std::move(query), std::move(values)), request.responder};
  {
    std::lock_guard lock(mutex_);
    auto pool = pools_.find(db);
    if (pool != pools_.end()) {
      pool->second->submit(std::move(job));
      return;
    }
  }
  request.responder.reject(not_loaded_text(db));
}

void SqlBridge::close_pool(commands::CommandRequest& request) {
  std::string db = commands::required_string(request.args, "db", request.name);
  std::shared_ptr<ConnectionPool> closing;
  {
    std::lock_guard lock(mutex_);
    auto found = pools_.find(db);
    if (found != pools_.end()) {
      closing = retire(std::move(found->second));
      pools_.erase(found);
    }
  }
  if (!closing) {
    request.responder.reject(not_loaded_text(db));
    return;
  }
  // A pool exists only while tasks_ does: on_exit ends both.
  tasks_->post([this, closing, responder = request.responder] {
    close_retired(closing);
    responder.resolve(true);
  });
}

std::shared_ptr<ConnectionPool> SqlBridge::retire(std::unique_ptr<ConnectionPool> pool) {
  std::shared_ptr<ConnectionPool> retired(std::move(pool));
  retiring_.push_back(retired);
  return retired;
}

void SqlBridge::close_retired(const std::shared_ptr<ConnectionPool>& pool) {
  pool->close();
  std::lock_guard lock(mutex_);
  std::erase(retiring_, pool);
}

void SqlBridge::on_exit() {
  // Set before the pending loads and closes are awaited: a pool they close
  // could otherwise keep the program open with a statement that never ends.
  const auto interrupt_at = std::chrono::steady_clock::now() + options_.exit_grace;
  {
    std::lock_guard lock(mutex_);
    for (auto& [db, pool] : pools_) pool->interrupt_from(interrupt_at);
    for (auto& pool : retiring_) pool->interrupt_from(interrupt_at);
  }
  // Loads still queued may add pools; let them, then close everything.
  tasks_.reset();
  std::map<std::string, std::unique_ptr<ConnectionPool>, std::less<>> pools;
  {
    std::lock_guard lock(mutex_);
    pools.swap(pools_);
  }
  for (auto& [db, pool] : pools) {
    pool->interrupt_from(interrupt_at);
    pool->close();
  }
}

}  // namespace tarnwick::bridges::sql
