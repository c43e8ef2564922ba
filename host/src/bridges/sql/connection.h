// One SQLite connection with its prepared statements.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "bridges/sql/sqlite_handles.h"
#include "bridges/sql/statement_cache.h"
#include "shell/command.h"

namespace tarnwick::bridges::sql {

struct ConnectionSettings {
  std::chrono::milliseconds busy_timeout{5000};
  std::size_t statement_cache_capacity = 100;
};

// Used by one thread at a time (it is opened without SQLite's own mutex).
class Connection {
 public:
  // Opens file, creating it when missing, with foreign keys on and the busy
  // timeout set. Throws DatabaseError.
  Connection(const std::filesystem::path& file, const ConnectionSettings& settings);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs every statement of query in order, each committed when it ends
  // (unless the query itself opened a transaction), with values bound to
  // the parameters of all of them in turn (see bind_values). Rows are
  // stepped through and dropped. Answers the JSON text of [rows affected,
  // last insert id]. Throws DatabaseError at the first statement that fails;
  // the ones before it stay done.
  std::string execute(std::string_view query, const shell::Json& values);

  // As execute, answering the JSON text of the rows of all statements as one
  // list of objects (see RowWriter::append_row).
  std::string select(std::string_view query, const shell::Json& values);

  // Puts the database in write-ahead-log journal mode. Throws DatabaseError.
  void use_write_ahead_log();

  std::chrono::steady_clock::time_point opened_at() const { return opened_at_; }

 private:
  // Runs query; when rows is given, writes the list of all result rows into
  // it as JSON text. Answers the rows that the statements themselves changed.
  std::int64_t run(std::string_view query, const shell::Json& values, std::string* rows);

  DatabaseHandle db_;
  StatementCache statements_;  // after db_: finalized before it closes
  std::chrono::steady_clock::time_point opened_at_;
};

}  // namespace tarnwick::bridges::sql
