#include "bridges/sql/connection.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "bridges/sql/database_error.h"
#include "bridges/sql/json_text.h"
#include "bridges/sql/row_writing.h"
#include "bridges/sql/value_binding.h"

namespace tarnwick::bridges::sql {

namespace {

// Leaves a cached statement ready for its next run and drops the bindings,
// which may point into the values of the request just served.
class ResetWhenDone {
 public:
  explicit ResetWhenDone(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetWhenDone() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetWhenDone(const ResetWhenDone&) = delete;
  ResetWhenDone& operator=(const ResetWhenDone&) = delete;

 private:
  sqlite3_stmt* statement_;
};

DatabaseHandle open_database(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  DatabaseHandle db(raw);
  if (rc != SQLITE_OK) throw DatabaseError::last_error_of(db.get());
  return db;
}

void run_plain(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw DatabaseError::last_error_of(db);
  }
}

}  // namespace

Connection::Connection(const std::filesystem::path& file, const ConnectionSettings& settings)
    : db_(open_database(file)),
      statements_(settings.statement_cache_capacity),
      opened_at_(std::chrono::steady_clock::now()) {
  const auto busy_ms =
      std::clamp<std::chrono::milliseconds::rep>(settings.busy_timeout.count(), 0, INT_MAX);
  if (sqlite3_busy_timeout(db_.get(), static_cast<int>(busy_ms)) != SQLITE_OK) {
    throw DatabaseError::last_error_of(db_.get());
  }
  run_plain(db_.get(), "PRAGMA foreign_keys = ON");
}

std::string Connection::execute(std::string_view query, const shell::Json& values) {
  const std::int64_t changed = run(query, values, nullptr);
  std::string answer = "[";
  append_json_integer(answer, changed);
  answer.push_back(',');
  append_json_integer(answer, static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_.get())));
  answer.push_back(']');
  return answer;
}

std::string Connection::select(std::string_view query, const shell::Json& values) {
  std::string rows;
  run(query, values, &rows);
  return rows;
}

void Connection::use_write_ahead_log() { run_plain(db_.get(), "PRAGMA journal_mode = WAL"); }

std::int64_t Connection::run(std::string_view query, const shell::Json& values, std::string* rows) {
  sqlite3* db = db_.get();
  PreparedQuery& prepared = statements_.find_or_add(query);
  if (rows != nullptr) {
    rows->reserve(prepared.last_answer_size());
    rows->push_back('[');
  }
  std::int64_t changed = 0;
  std::size_t next_value = 0;
  for (std::size_t index = 0;; ++index) {
    sqlite3_stmt* statement = prepared.statement(db, query, index);
    if (statement == nullptr) break;
    ResetWhenDone reset(statement);
    next_value += bind_values(statement, values, next_value);
    // Made at the first row: the first step may prepare the statement anew
    // (its schema changed), and with it the columns.
    std::optional<RowWriter> writer;
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE,
    // so after any other statement it would repeat an older count.
    const std::int64_t total_before = sqlite3_total_changes64(db);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (rows == nullptr) continue;
      if (!writer) writer.emplace(statement);
      if (rows->back() != '[') rows->push_back(',');
      writer->append_row(statement, *rows);
    }
    if (rc != SQLITE_DONE) throw DatabaseError::last_error_of(db);
    if (sqlite3_total_changes64(db) != total_before) changed += sqlite3_changes64(db);
  }
  if (rows != nullptr) {
    rows->push_back(']');
    prepared.set_last_answer_size(rows->size());
  }
  return changed;
}

}  // namespace tarnwick::bridges::sql
