// Writing result rows as the page receives them, straight from SQLite's
// columns into JSON text.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick::bridges::sql {

// The row layout of one prepared statement: its column names, read and
// escaped once when it is made rather than for every row. Valid while the
// statement is neither re-prepared nor finalized, so make one per run.
class RowWriter {
 public:
  explicit RowWriter(sqlite3_stmt* statement);

  // Appends the current row of statement as one object, keys in column
  // order, each value by its stored type: NULL null, INTEGER a whole number,
  // REAL a number (see append_json_real), TEXT a string, BLOB a list of byte
  // values. A repeated column name keeps its first place and the later
  // value. Returns false, and stops writing, as soon as out is longer than
  // limit: a column that cannot fit is not written at all, and one that
  // does not fit is the last one written.
  [[nodiscard]] bool append_row(sqlite3_stmt* statement, std::string& out, std::size_t limit) const;

 private:
  struct Member {
    std::string key;  // the escaped name with its colon, after '{' or ','
    int column;       // the last column of that name
  };
  std::vector<Member> members_;
};

}  // namespace tarnwick::bridges::sql
