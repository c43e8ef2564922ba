// Binding the page's values to a statement's parameters.
#pragma once

#include <sqlite3.h>

#include <cstddef>

#include "commands/command.h"

namespace tarnwick::bridges::sql {

// Binds values[first], values[first + 1], ... to parameters 1, 2, ... of
// statement and returns how many parameters the statement has. null binds
// NULL, a string TEXT, every number a 64-bit REAL, and true, false, lists and
// objects the TEXT of their JSON. Parameters without a value keep NULL (the
// statement's bindings must be clear); values beyond them are left for the
// next statement of the query or ignored.
//
// Strings are bound without a copy: values must outlive the statement's run,
// and the bindings must be cleared before values goes away.
// Throws DatabaseError when SQLite refuses a value (too big).
std::size_t bind_values(sqlite3_stmt* statement, const commands::Json& values, std::size_t first);

}  // namespace tarnwick::bridges::sql
