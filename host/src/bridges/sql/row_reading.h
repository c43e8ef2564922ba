// Reading a result row as the page receives it.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "shell/command.h"

namespace tarnwick::bridges::sql {

// The names of statement's result columns, in order.
std::vector<std::string> column_names(sqlite3_stmt* statement);

// The current row of statement as one object, keys in column order, each
// value by its stored type: NULL null, INTEGER a whole number, REAL a
// number, TEXT a string, BLOB a list of byte values. A repeated column name
// keeps its first place and the later value.
shell::Json read_row(sqlite3_stmt* statement, const std::vector<std::string>& names);

}  // namespace tarnwick::bridges::sql
