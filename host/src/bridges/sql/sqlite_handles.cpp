#include "bridges/sql/sqlite_handles.h"

#include <mutex>

namespace tarnwick::bridges::sql {

namespace {

// The last connection to a file in write-ahead-log mode folds the log back
// into the database and removes it, but only when it can lock the file for
// itself. Two connections closing side by side each still see the other and
// both leave the log behind, so the database file alone would not hold the
// latest writes after the program ends. One close at a time lets the last
// one see that it is the last.
std::mutex& close_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void CloseDatabase::operator()(sqlite3* db) const noexcept {
  std::lock_guard lock(close_mutex());
  sqlite3_close_v2(db);
}

}  // namespace tarnwick::bridges::sql
