// A failure reported by SQLite, with its extended result code and the text
// the page receives: "error returned from database: (code: N) MESSAGE". One
// of the SqlError family (sql_error.h).
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "bridges/sql/sql_error.h"

namespace tarnwick::bridges::sql {

class DatabaseError : public SqlError {
 public:
  DatabaseError(int extended_code, std::string_view message);

  // The connection's last error. db may be null (SQLite could not even
  // allocate it), which is reported as running out of memory.
  [[nodiscard]] static DatabaseError last_error_of(sqlite3* db);

  // The same error with note appended to its text.
  [[nodiscard]] DatabaseError with_note(std::string_view note) const;

  int extended_code() const noexcept { return extended_code_; }

 private:
  struct WholeText {};
  DatabaseError(WholeText, int extended_code, const std::string& text);

  int extended_code_;
};

}  // namespace tarnwick::bridges::sql
