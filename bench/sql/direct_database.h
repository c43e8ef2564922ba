// The baseline: the benchmarks' statements on the SQLite C API itself, with
// the settings of the SQL bridge's connections and each statement prepared
// once and reused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bridges/sql/sqlite_handles.h"
#include "sql/project_statements.h"

namespace tarnwick::bench {

// One column value of a result row, read by its stored type.
struct Cell {
  int type = SQLITE_NULL;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;
};

class DirectDatabase {
 public:
  // Opens file read-write without SQLite's own mutex, creating it in
  // write-ahead-log mode when missing, with foreign keys on and a busy
  // timeout of 5 seconds. Throws std::runtime_error with SQLite's message.
  explicit DirectDatabase(const std::filesystem::path& file);
  DirectDatabase(const DirectDatabase&) = delete;
  DirectDatabase& operator=(const DirectDatabase&) = delete;

  // Runs sql once, unprepared. Throws std::runtime_error.
  void run(std::string_view sql);

  // kInsertProject with row's values, committed on its own. Throws.
  void insert_project(const ProjectRow& row);

  // Runs sql (no parameters) and reads every value of every row into cells,
  // row after row. Answers the number of rows. Throws.
  std::size_t select_rows(std::string_view sql, std::vector<Cell>& cells);

  // Fills the projects table with count sample projects in one transaction.
  void seed_projects(int count);

 private:
  // The statement for sql, prepared on first use.
  sqlite3_stmt* prepared(std::string_view sql);
  [[noreturn]] void fail() const;

  bridges::sql::DatabaseHandle db_;
  // After db_: finalized before it closes.
  std::map<std::string, bridges::sql::StatementHandle, std::less<>> statements_;
};

}  // namespace tarnwick::bench
