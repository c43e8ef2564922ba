// Owners of SQLite's C handles.
#pragma once

#include <sqlite3.h>

#include <memory>

namespace tarnwick::bridges::sql {

struct CloseDatabase {
  // close_v2 never fails for a valid handle; it defers the close while a
  // statement of the connection is still alive. Closes run one at a time
  // (see sqlite_handles.cpp).
  void operator()(sqlite3* db) const noexcept;
};

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

}  // namespace tarnwick::bridges::sql
