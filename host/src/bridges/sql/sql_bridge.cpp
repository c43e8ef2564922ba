#include "bridges/sql/sql_bridge.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "bridges/sql/connection.h"
#include "bridges/sql/connection_url.h"
#include "bridges/sql/database_error.h"
#include "shell/arguments.h"

namespace tarnwick::bridges::sql {

namespace {

constexpr std::size_t kTaskThreads = 2;

std::string not_loaded_text(std::string_view db) {
  std::string text = "database ";
  text.append(db).append(" not loaded");
  return text;
}

// Absent and null both mean no values.
shell::Json take_values(shell::Json& args, std::string_view command) {
  auto found = args.find("values");
  if (found == args.end() || found->is_null()) return shell::Json::array();
  if (!found->is_array()) {
    throw shell::InvalidArgs(shell::invalid_args_text(
        "values", command, shell::invalid_type_reason(*found, "a sequence")));
  }
  return std::move(*found);
}

void create_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw std::runtime_error("unable to create the application folder " + folder.string() + ": " +
                             error.message());
  }
}

// A missing file becomes a write-ahead-log database; an existing one keeps
// its journal mode. The connection only proves the file opens: the pool
// opens its own when statements come.
void prepare_database_file(const std::filesystem::path& file, const SqlBridgeOptions& options) {
  // When the file cannot even be looked at, opening it fails and says why.
  std::error_code error;
  const bool existed = std::filesystem::exists(file, error);
  Connection first(file, ConnectionSettings{options.busy_timeout, 1});
  if (!existed) first.use_write_ahead_log();
}

std::function<shell::CommandResult(Connection&)> statement_runner(bool with_rows, std::string query,
                                                                  shell::Json values) {
  return [with_rows, query = std::move(query),
          values = std::move(values)](Connection& connection) -> shell::CommandResult {
    try {
      return shell::CommandResult::success_serialized(
          with_rows ? connection.select(query, values) : connection.execute(query, values));
    } catch (const std::exception& error) {
      return shell::CommandResult::failure(error.what());
    }
  };
}

}  // namespace

SqlBridge::SqlBridge(std::filesystem::path app_folder, SqlBridgeOptions options)
    : app_folder_(std::move(app_folder)),
      options_(std::move(options)),
      tasks_(std::make_unique<shell::TaskPool>(kTaskThreads, "the sql bridge's worker thread")) {}

SqlBridge::~SqlBridge() { on_exit(); }

bool SqlBridge::handle(shell::CommandRequest& request) {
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
  } catch (const shell::InvalidArgs& error) {
    request.responder.reject(error.what());
  }
  return true;
}

void SqlBridge::load(shell::CommandRequest& request) {
  std::string db = shell::required_string(request.args, "db", request.name);
  auto file = database_file_for(db, app_folder_);
  if (!file) {
    request.responder.reject(invalid_url_text(db));
    return;
  }
  if (!tasks_) {
    request.responder.reject(std::string(kPoolClosedText));
    return;
  }
  tasks_->post([this, db = std::move(db), file = std::move(*file), responder = request.responder] {
    open_pool(db, file, responder);
  });
}

void SqlBridge::open_pool(const std::string& db, const std::filesystem::path& file,
                          const shell::Responder& responder) {
  try {
    create_folder(app_folder_);
    prepare_database_file(file, options_);
    auto fresh = std::make_unique<ConnectionPool>(file, options_);
    std::unique_ptr<ConnectionPool> replaced;
    {
      std::lock_guard lock(mutex_);
      replaced = std::exchange(pools_[db], std::move(fresh));
    }
    if (replaced) replaced->close();
    responder.resolve(db);
  } catch (const std::exception& error) {
    responder.reject(error.what());
  }
}

void SqlBridge::run_statement(shell::CommandRequest& request, bool with_rows) {
  const std::string db = shell::required_string(request.args, "db", request.name);
  std::string query = shell::required_string(request.args, "query", request.name);
  shell::Json values = take_values(request.args, request.name);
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

void SqlBridge::close_pool(shell::CommandRequest& request) {
  std::string db = shell::required_string(request.args, "db", request.name);
  std::unique_ptr<ConnectionPool> pool;
  {
    std::lock_guard lock(mutex_);
    auto found = pools_.find(db);
    if (found != pools_.end()) {
      pool = std::move(found->second);
      pools_.erase(found);
    }
  }
  if (!pool) {
    request.responder.reject(not_loaded_text(db));
    return;
  }
  // A pool exists only while tasks_ does: on_exit ends both.
  // ConnectionPool is not copyable and std::function wants a copyable task.
  std::shared_ptr<ConnectionPool> closing(std::move(pool));
  tasks_->post([closing, responder = request.responder] {
    closing->close();
    responder.resolve(true);
  });
}

void SqlBridge::on_exit() {
  // Loads still queued may add pools; let them, then close everything.
  tasks_.reset();
  std::map<std::string, std::unique_ptr<ConnectionPool>, std::less<>> pools;
  {
    std::lock_guard lock(mutex_);
    pools.swap(pools_);
  }
  for (auto& [db, pool] : pools) pool->close();
}

}  // namespace tarnwick::bridges::sql
