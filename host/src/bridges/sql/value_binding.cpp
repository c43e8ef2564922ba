/*
 * Binds the elements of a JSON array to a statement's numbered parameters, choosing a SQLite
 * storage class from each value's JSON type. The first offset lets several statements of one query
 * text take the same array in turn.
 */
#include "bridges/sql/value_binding.h"

#include <string>

#include "bridges/sql/database_error.h"

namespace tarnwick::bridges::sql {

namespace {

int bind_one(sqlite3_stmt* statement, int index, const commands::Json& value) {
  switch (value.type()) {
    case commands::Json::value_t::null:
      return sqlite3_bind_null(statement, index);
    case commands::Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      // SQLITE_STATIC lets SQLite point into the Json's own string, hence the lifetime rule in the
      // header.
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
    }
    case commands::Json::value_t::number_integer:
    case commands::Json::value_t::number_unsigned:
    case commands::Json::value_t::number_float:
      // The page's numbers are JavaScript doubles; a column of integer
      // affinity turns a whole one back into an INTEGER.
      return sqlite3_bind_double(statement, index, value.get<double>());
    // Booleans, arrays and objects land here. dump builds a local string that dies on return, so
    // SQLITE_TRANSIENT makes SQLite copy it.
    default: {
      const std::string text = value.dump();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
}

}  // namespace

std::size_t bind_values(sqlite3_stmt* statement, const commands::Json& values, std::size_t first) {
  const int count = sqlite3_bind_parameter_count(statement);
  // A value that is not an array binds nothing, yet the parameter count is still returned.
  const std::size_t available = values.is_array() ? values.size() : 0;
  for (int index = 1; index <= count; ++index) {
    // Parameters are numbered from 1. With first 3, parameter 1 takes values[3].
    const std::size_t position = first + static_cast<std::size_t>(index - 1);
    if (position >= available) break;
    if (bind_one(statement, index, values[position]) != SQLITE_OK) {
      throw DatabaseError::last_error_of(sqlite3_db_handle(statement));
    }
  }
  // This is the statement's parameter count, not the number of values bound; the two differ when
  // the values run short.
  return static_cast<std::size_t>(count);
}

}  // namespace tarnwick::bridges::sql
