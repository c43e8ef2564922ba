// One SQLite connection with its prepared statements.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "bridges/sql/schema_change_check.h"
#include "bridges/sql/sql_limits.h"
#include "bridges/sql/sqlite_handles.h"
#include "bridges/sql/statement_authorizer.h"
#include "bridges/sql/statement_cache.h"
#include "commands/command.h"

namespace tarnwick::bridges::sql {

// A call never leaves a transaction open: the pooled connection would hold
// the write lock against every other connection, and what the call wrote
// would be lost at the next close although it was answered as done.
inline constexpr std::string_view kTransactionLeftOpenText =
    "transaction left open at the end of the call: rolled back";
// Appended to the error of a call that failed inside a transaction it opened.
inline constexpr std::string_view kTransactionRolledBackNote =
    " (transaction left open: rolled back)";

// The refusal of a query text that holds a NUL byte at offset: SQLite would
// stop reading there and silently leave out what follows.
[[nodiscard]] std::string nul_in_query_text(std::size_t offset);

// The refusal of a select whose rows' JSON text would pass limit bytes: the
// answer stops being written as soon as it does.
[[nodiscard]] std::string answer_too_large_text(std::size_t limit);
// Appended to SQLite's "string or blob too big".
[[nodiscard]] std::string value_too_big_note(std::size_t limit);

struct ConnectionSettings {
  std::chrono::milliseconds busy_timeout{5000};
  std::size_t statement_cache_capacity = 100;
  std::size_t max_value_bytes = kMaxValueBytes;
  std::size_t max_answer_bytes = kMaxAnswerBytes;
};

// Used by one thread at a time (it is opened without SQLite's own mutex).
// Throws SqlError (sql_error.h) and nothing else: a DatabaseError for what
// SQLite reports, a plain SqlError for the refusals above.
class Connection {
 public:
  // Opens file, creating it when missing, with foreign keys on, the busy
  // timeout and SQLite's length limit (max_value_bytes) set and run
  // defensively: no extension loading, no FTS3
  // tokenizer pointers, an untrusted schema, and the statements of
  // statement_authorizer.h refused. Throws DatabaseError.
  Connection(const std::filesystem::path& file, const ConnectionSettings& settings);
  // Clears an interrupt first (see interrupt), then folds the write-ahead
  // log into the file (see fold_log_before_close), wherever it went.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs every statement of query in order, each committed when it ends
  // (unless the query itself opened a transaction), with values bound to
  // the parameters of all of them in turn (see bind_values). Rows are
  // stepped through and dropped. Returns the JSON text of [rows affected,
  // last insert id]. Throws DatabaseError at the first statement that fails;
  // the ones before it stay done, unless they are part of a transaction
  // that the query opened, which is rolled back (and the error says so). A
  // query that ends with its own transaction still open is rolled back too
  // and fails with kTransactionLeftOpenText. A query holding a NUL byte
  // fails with nul_in_query_text before anything runs.
  std::string execute(std::string_view query, const commands::Json& values);

  // As execute, returning the JSON text of the rows of all statements as one
  // list of objects (see RowWriter::append_row). Fails with
  // answer_too_large_text once that text passes the settings' limit.
  std::string select(std::string_view query, const commands::Json& values);

  // Puts the database in write-ahead-log journal mode. Throws DatabaseError.
  void use_write_ahead_log();

  std::chrono::steady_clock::time_point opened_at() const { return opened_at_; }

  // False once a transaction could not be rolled back: the connection must
  // then be closed (which rolls it back) rather than used again.
  [[nodiscard]] bool reusable() const { return reusable_; }

  // Any thread, while the connection is open: makes the statement running
  // now fail with SQLITE_INTERRUPT as soon as it can. One arriving between
  // two statements may be lost; whoever needs a run stopped calls it again.
  void interrupt() noexcept {
    interrupted_ = true;
    sqlite3_interrupt(db_.get());
  }

 private:
  // Runs query; when rows is given, writes the list of all result rows into
  // it as JSON text. Returns the rows that the statements themselves changed.
  std::int64_t run(std::string_view query, const commands::Json& values, std::string* rows);
  std::int64_t run_statements(std::string_view query, const commands::Json& values,
                              std::string* rows);
  // Rolls back a transaction that is still open; false when there is none.
  [[nodiscard]] bool roll_back_open_transaction() noexcept;

  StatementAuthorizer authorizer_;  // before db_: it must outlive the connection
  DatabaseHandle db_;
  StatementCache statements_;  // after db_: finalized before it closes
  VerifiedSchema verified_schema_;
  std::chrono::steady_clock::time_point opened_at_;
  bool reusable_ = true;
  std::atomic<bool> interrupted_ = false;
  std::size_t max_value_bytes_;
  std::size_t max_answer_bytes_;
};

}  // namespace tarnwick::bridges::sql
