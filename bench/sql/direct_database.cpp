/*
 * Wraps one SQLite connection and gives the benchmarks' statements a direct path to SQLite. Each
 * call looks up its statement in statements_ by SQL text and prepares it on first use. It then
 * binds values and steps, and ResetAtEnd resets the statement on every exit. Every SQLite error
 * goes through fail(), which throws with the connection's message. select_rows writes into a cell
 * vector the caller keeps, so its storage is reused from run to run.
 */
#include "sql/direct_database.h"

#include <stdexcept>
#include <system_error>

namespace tarnwick::bench {

namespace {

// SQLite waits up to this long for a lock before a statement fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// Resets the statement for its next run even when a step failed.
class ResetAtEnd {
 public:
  explicit ResetAtEnd(sqlite3_stmt* statement) : statement_(statement) {}
  // sqlite3_reset leaves the bindings in place; only the step state is cleared.
  ~ResetAtEnd() { sqlite3_reset(statement_); }
  ResetAtEnd(const ResetAtEnd&) = delete;
  ResetAtEnd& operator=(const ResetAtEnd&) = delete;

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

DirectDatabase::DirectDatabase(const std::filesystem::path& file) {
  std::error_code ignored;
  // Existence is checked before opening, because opening with SQLITE_OPEN_CREATE makes the file.
  // An error while checking counts as not existing.
  const bool existed = std::filesystem::exists(file, ignored);
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The handle is kept even when opening failed, so that fail() can read SQLite's message from it.
  db_.reset(raw);
  if (rc != SQLITE_OK) fail();
  if (sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs) != SQLITE_OK) fail();
  run("PRAGMA foreign_keys = ON");
  // Write-ahead-log mode is stored in the file itself, so it is only set when the file is created.
  if (!existed) run("PRAGMA journal_mode = WAL");
}

void DirectDatabase::run(std::string_view sql) {
  // Copied because sqlite3_exec needs a NUL-terminated string.
  const std::string text(sql);
  if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail();
}

sqlite3_stmt* DirectDatabase::prepared(std::string_view sql) {
  // The transparent std::less<> lets the map be searched with a string_view without building a
  // std::string.
  if (auto found = statements_.find(sql); found != statements_.end()) return found->second.get();
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    fail();
  }
  // The map owns the statement from here on. The raw pointer returned stays valid while its entry
  // remains.
  bridges::sql::StatementHandle statement(raw);
  statements_.emplace(std::string(sql), std::move(statement));
  return raw;
}

void DirectDatabase::insert_project(const ProjectRow& row) {
  sqlite3_stmt* statement = prepared(kInsertProject);
  ResetAtEnd reset(statement);
  const auto bind_text = [&](int index, const std::string& text) {
    // SQLITE_STATIC makes SQLite use row's bytes without copying them, so row must stay alive
    // until the step is done.
    if (sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                            SQLITE_UTF8) != SQLITE_OK) {
      fail();
    }
  };
  bind_text(1, row.name);
  bind_text(2, row.description);
  bind_text(3, row.category);
  bind_text(4, row.status);
  bind_text(5, row.priority);
  // progress is bound as a double. The column's INTEGER affinity stores a whole value such as 7.0
  // as the integer 7.
  if (sqlite3_bind_double(statement, 6, row.progress) != SQLITE_OK) fail();
  bind_text(7, row.cover_image_path);
  if (sqlite3_step(statement) != SQLITE_DONE) fail();
}

std::size_t DirectDatabase::select_rows(std::string_view sql, std::vector<Cell>& cells) {
  sqlite3_stmt* statement = prepared(sql);
  ResetAtEnd reset(statement);
  // The projects table has ten columns, so reading 50 projects fills 500 cells, while SELECT 1
  // fills one.
  const int columns = sqlite3_column_count(statement);
  std::size_t rows = 0;
  std::size_t next = 0;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    ++rows;
    // cells only grows while rows are being read. Cell strings left over from an earlier call keep
    // their capacity and are overwritten in place.
    if (cells.size() < next + static_cast<std::size_t>(columns)) {
      cells.resize(next + static_cast<std::size_t>(columns));
    }
    for (int column = 0; column < columns; ++column) {
      Cell& cell = cells[next++];
      cell.type = sqlite3_column_type(statement, column);
      // For NULL and BLOB values only type is set. The other fields keep whatever an earlier call
      // left there.
      switch (cell.type) {
        case SQLITE_INTEGER:
          cell.integer = sqlite3_column_int64(statement, column);
          break;
        case SQLITE_FLOAT:
          cell.real = sqlite3_column_double(statement, column);
          break;
        case SQLITE_TEXT:
          // The text is fetched before the byte count, so the count describes the text as it was
          // converted.
          cell.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
          break;
        default:
          break;
      }
    }
  }
  // Any step result other than the end of rows throws. In that case cells is left partly written.
  if (rc != SQLITE_DONE) fail();
  cells.resize(next);
  return rows;
}

void DirectDatabase::seed_projects(int count) {
  run("BEGIN");
  for (int n = 1; n <= count; ++n) insert_project(sample_project(n));
  run("COMMIT");
}

void DirectDatabase::fail() const {
  throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_.get()));
}

}  // namespace tarnwick::bench
