#include "bridges/sql/connection.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "bridges/sql/database_error.h"
#include "bridges/sql/full_file_vfs.h"
#include "bridges/sql/json_text.h"
#include "bridges/sql/moved_database_file.h"
#include "bridges/sql/row_writing.h"
#include "bridges/sql/sql_error.h"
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
  const int rc = sqlite3_open_v2(file.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 full_file_vfs_name());
  DatabaseHandle db(raw);
  if (rc != SQLITE_OK) throw DatabaseError::last_error_of(db.get());
  return db;
}

struct SafetySetting {
  int option;
  int value;
  const char* name;
};

// Debian's SQLite is built with the FTS3 tokenizer function on; a page could
// read and plant native pointers with it. Defensive mode keeps the schema
// and the database file's own pages out of reach of ordinary statements;
// with the schema untrusted, views and triggers call no function that has
// side effects.
constexpr SafetySetting kSafetySettings[] = {
    {SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, "the FTS3 tokenizer function off"},
    {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, "extension loading off"},
    {SQLITE_DBCONFIG_DEFENSIVE, 1, "defensive mode on"},
    {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, "the schema untrusted"},
};

void apply_safety_settings(sqlite3* db) {
  for (const SafetySetting& setting : kSafetySettings) {
    int now = -1;
    if (sqlite3_db_config(db, setting.option, setting.value, &now) != SQLITE_OK ||
        now != setting.value) {
      throw DatabaseError(SQLITE_ERROR,
                          std::string("could not open the database with ") + setting.name);
    }
  }
}

// The authorizer tells an ATTACH of the page from the one a running VACUUM
// makes by whether a statement is being stepped.
class SteppingScope {
 public:
  explicit SteppingScope(StatementAuthorizer& authorizer) : authorizer_(authorizer) {
    authorizer_.set_stepping(true);
  }
  ~SteppingScope() { authorizer_.set_stepping(false); }
  SteppingScope(const SteppingScope&) = delete;
  SteppingScope& operator=(const SteppingScope&) = delete;

 private:
  StatementAuthorizer& authorizer_;
};

void run_plain(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw DatabaseError::last_error_of(db);
  }
}

}  // namespace

std::string nul_in_query_text(std::size_t offset) {
  return "query holds a NUL byte at offset " + std::to_string(offset) + ": nothing was run";
}

std::string answer_too_large_text(std::size_t limit) {
  return "answer too large: the rows pass " + std::to_string(limit) +
         " bytes of JSON text, the limit of one answer";
}

std::string value_too_big_note(std::size_t limit) {
  return " (a value or row holds at most " + std::to_string(limit) + " bytes)";
}

Connection::Connection(const std::filesystem::path& file, const ConnectionSettings& settings)
    : db_(open_database(file)),
      statements_(settings.statement_cache_capacity),
      opened_at_(std::chrono::steady_clock::now()),
      max_value_bytes_(settings.max_value_bytes),
      max_answer_bytes_(settings.max_answer_bytes) {
  // Without it SQLite makes values of up to a billion bytes, and an answer
  // holding one is several times that as JSON text.
  const auto length_limit = std::clamp<std::size_t>(settings.max_value_bytes, 1, INT_MAX);
  sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, static_cast<int>(length_limit));
  const auto busy_ms =
      std::clamp<std::chrono::milliseconds::rep>(settings.busy_timeout.count(), 0, INT_MAX);
  if (sqlite3_busy_timeout(db_.get(), static_cast<int>(busy_ms)) != SQLITE_OK) {
    throw DatabaseError::last_error_of(db_.get());
  }
  apply_safety_settings(db_.get());
  // Before the authorizer, which refuses every setting of the connection.
  run_plain(db_.get(), "PRAGMA foreign_keys = ON");
  authorizer_.install(db_.get());
}

Connection::~Connection() {
  // SQLite forgets an interrupt only when its next statement starts. Left
  // standing, it would stop the checkpoint with which the last connection
  // folds the write-ahead log back into the database as it closes.
  if (interrupted_) sqlite3_exec(db_.get(), "SELECT 1", nullptr, nullptr, nullptr);
  fold_log_before_close(db_.get());
}

std::string Connection::execute(std::string_view query, const commands::Json& values) {
  const std::int64_t changed = run(query, values, nullptr);
  std::string answer = "[";
  append_json_integer(answer, changed);
  answer.push_back(',');
  append_json_integer(answer, static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_.get())));
  answer.push_back(']');
  return answer;
}

std::string Connection::select(std::string_view query, const commands::Json& values) {
  std::string rows;
  run(query, values, &rows);
  return rows;
}

void Connection::use_write_ahead_log() {
  // The authorizer refuses any journal mode that the page asks for.
  sqlite3_set_authorizer(db_.get(), nullptr, nullptr);
  try {
    run_plain(db_.get(), "PRAGMA journal_mode = WAL");
  } catch (...) {
    authorizer_.install(db_.get());
    throw;
  }
  authorizer_.install(db_.get());
}

std::int64_t Connection::run(std::string_view query, const commands::Json& values,
                             std::string* rows) {
  if (const auto nul = query.find('\0'); nul != std::string_view::npos) {
    throw SqlError(nul_in_query_text(nul));
  }
  std::int64_t changed = 0;
  try {
    changed = run_statements(query, values, rows);
  } catch (const DatabaseError& error) {
    if (roll_back_open_transaction()) throw error.with_note(kTransactionRolledBackNote);
    throw;
  } catch (...) {
    // Only a database error gains the note; the other failures keep their texts.
    (void)roll_back_open_transaction();
    throw;
  }
  if (roll_back_open_transaction()) throw SqlError(std::string(kTransactionLeftOpenText));
  return changed;
}

bool Connection::roll_back_open_transaction() noexcept {
  if (sqlite3_get_autocommit(db_.get()) != 0) return false;
  // Closing the connection rolls back as well: the pool does that instead.
  if (sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
    reusable_ = false;
  }
  return true;
}

std::int64_t Connection::run_statements(std::string_view query, const commands::Json& values,
                                        std::string* rows) {
  sqlite3* db = db_.get();
  authorizer_.clear_refusal();
  StatementCache::Lease lease = statements_.lease(query);
  PreparedQuery& prepared = lease.query();
  if (rows != nullptr) {
    rows->reserve(prepared.last_answer_size());
    rows->push_back('[');
  }
  std::int64_t changed = 0;
  std::size_t next_value = 0;
  try {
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
      std::optional<SchemaChangeCheck> schema_check;
      if (may_change_schema(statement)) {
        schema_check.emplace(db, statement, authorizer_, verified_schema_);
      }
      int rc;
      {
        SteppingScope stepping(authorizer_);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
          if (rows == nullptr) continue;
          if (!writer) writer.emplace(statement);
          if (rows->back() != '[') rows->push_back(',');
          // The closing bracket still has to fit.
          if (!writer->append_row(statement, *rows,
                                  std::max<std::size_t>(max_answer_bytes_, 1) - 1)) {
            throw SqlError(answer_too_large_text(max_answer_bytes_));
          }
        }
      }
      if (rc != SQLITE_DONE) throw DatabaseError::last_error_of(db);
      if (schema_check) schema_check->finish();
      if (sqlite3_total_changes64(db) != total_before) changed += sqlite3_changes64(db);
    }
  } catch (const DatabaseError& error) {
    // SQLite's own text for a refusal is a bare "not authorized".
    const std::string refusal = authorizer_.take_refusal();
    if (!refusal.empty()) throw DatabaseError(SQLITE_AUTH, refusal);
    if (error.extended_code() == SQLITE_TOOBIG) {
      throw error.with_note(value_too_big_note(max_value_bytes_));
    }
    throw;
  }
  if (rows != nullptr) {
    rows->push_back(']');
    prepared.set_last_answer_size(rows->size());
  }
  return changed;
}

}  // namespace tarnwick::bridges::sql
