/*
 * Each command is wrapped in a request whose responder fulfils a promise, and the test waits on
 * the matching future for at most a minute. The shorthands build on call: they check success and
 * hand back the parsed value. Gate and Milestone are hooks given to the bridge's options, so a
 * test can hold connections inside a statement or learn that a thread got somewhere; each of their
 * waits also gives up after a minute. PlainDatabase and in_memory_database open SQLite connections
 * of the test's own.
 */
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace tarnwick::bridges::sql::test_support {

namespace {
// The one bound on every wait, so a bridge that never answers fails the test instead of hanging
// it.
constexpr auto kPatience = std::chrono::minutes(1);
}

std::future<commands::CommandResult> send(SqlBridge& bridge, const std::string& name,
                                          commands::Json args) {
  // Shared, so the responder the bridge holds keeps the promise alive after send has returned.
  auto promise = std::make_shared<std::promise<commands::CommandResult>>();
  auto future = promise->get_future();
  commands::CommandRequest request;
  request.name = name;
  request.args = std::move(args);
  request.responder = commands::Responder(
      [promise](commands::CommandResult result) { promise->set_value(std::move(result)); });
  EXPECT_TRUE(bridge.handle(request)) << name;
  return future;
}

commands::CommandResult answer_of(std::future<commands::CommandResult>& pending) {
  // A failed result rather than a blocking get(), so the caller's own ok check fails too.
  if (pending.wait_for(kPatience) != std::future_status::ready) {
    ADD_FAILURE() << "no answer";
    return commands::CommandResult::failure("no answer");
  }
  return pending.get();
}

commands::CommandResult call(SqlBridge& bridge, const std::string& name, commands::Json args) {
  auto pending = send(bridge, name, std::move(args));
  return answer_of(pending);
}

namespace {
commands::Json value_of(const commands::CommandResult& result, const std::string& what) {
  EXPECT_TRUE(result.ok) << what << ": " << result.error;
  return result.parsed_value();
}
}  // namespace

commands::Json load(SqlBridge& bridge, const std::string& db) {
  return value_of(call(bridge, "load", {{"db", db}}), "load " + db);
}

commands::Json statement(const std::string& query, commands::Json values) {
  return {{"db", kDb}, {"query", query}, {"values", std::move(values)}};
}

commands::Json execute(SqlBridge& bridge, const std::string& query, commands::Json values) {
  return value_of(call(bridge, "execute", statement(query, std::move(values))), query);
}

commands::Json select(SqlBridge& bridge, const std::string& query, commands::Json values) {
  return value_of(call(bridge, "select", statement(query, std::move(values))), query);
}

std::string error_of(SqlBridge& bridge, const std::string& name, commands::Json args) {
  const commands::CommandResult result = call(bridge, name, args);
  EXPECT_FALSE(result.ok) << name << " " << args.dump() << " answered "
                          << result.parsed_value().dump();
  return result.error;
}

// The count goes up and waiters are woken before blocking, so wait_until_held sees this
// connection. Once open_ is set, each later pass counts itself and returns at once.
void Gate::pass() {
  std::unique_lock lock(mutex_);
  ++held_;
  changed_.notify_all();
  changed_.wait(lock, [this] { return open_; });
}

// False when a minute passes with fewer than count held.
bool Gate::wait_until_held(std::size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kPatience, [&] { return held_ >= count; });
}

// Nothing sets open_ back, so the gate stays open.
void Gate::open() {
  std::lock_guard lock(mutex_);
  open_ = true;
  changed_.notify_all();
}

std::function<void()> Gate::hook(const std::shared_ptr<Gate>& gate) {
  return [gate] { gate->pass(); };
}

void Milestone::reach() {
  std::lock_guard lock(mutex_);
  reached_ = true;
  changed_.notify_all();
}

bool Milestone::wait_until_reached() {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kPatience, [this] { return reached_; });
}

std::function<void()> Milestone::hook(const std::shared_ptr<Milestone>& milestone) {
  return [milestone] { milestone->reach(); };
}

// Wrapped before rc is checked, since sqlite3_open can hand back a connection even when it fails,
// and the handle must still release it.
DatabaseHandle in_memory_database() {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open(":memory:", &raw);
  DatabaseHandle db(raw);
  if (rc != SQLITE_OK) throw std::runtime_error(std::string("open failed: ") + sqlite3_errstr(rc));
  return db;
}

PlainDatabase::PlainDatabase(const std::filesystem::path& file) {
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
    throw std::runtime_error(std::string("open failed: ") + sqlite3_errmsg(db_));
  }
  // For up to 5000 ms this connection waits on the bridge's locks instead of failing at once as
  // busy.
  sqlite3_busy_timeout(db_, 5000);
}

PlainDatabase::~PlainDatabase() { sqlite3_close(db_); }

void PlainDatabase::run(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // SQLite allocated the message; it is copied before being freed.
    std::string text = message ? message : "?";
    sqlite3_free(message);
    throw std::runtime_error(sql + ": " + text);
  }
}

std::string PlainDatabase::text_of(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
  }
  std::string text;
  // Only one step is taken, so only the first row counts. A NULL value, or no row at all, leaves
  // text empty.
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* value = sqlite3_column_text(statement, 0);
    if (value != nullptr) text = reinterpret_cast<const char*>(value);
  }
  sqlite3_finalize(statement);
  return text;
}

}  // namespace tarnwick::bridges::sql::test_support
