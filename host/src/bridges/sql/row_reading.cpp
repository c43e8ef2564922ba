/*
 * Turns the current row of a stepped statement into a JSON object: column_names reads the result
 * column names once, and read_row then fills one member per name, with column_value converting
 * each column by the type SQLite stored it with. The caller passes names taken from the same
 * statement and calls read_row only while that statement is on a row.
 */
#include "bridges/sql/row_reading.h"

#include <cstdint>

namespace tarnwick::bridges::sql {

namespace {

shell::Json column_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      // The text is fetched before its size, so the byte count is that of the UTF-8 form just
      // returned.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      // A null text pointer becomes an empty string instead of failing.
      return text == nullptr ? std::string() : std::string(text, size);
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      shell::Json list = shell::Json::array();
      list.get_ref<shell::Json::array_t&>().reserve(size);
      // Each byte becomes one number from 0 to 255, so the bytes 0x01 0xFF give [1,255].
      for (std::size_t i = 0; i < size; ++i) list.push_back(bytes[i]);
      return list;
    }
    default:
      return nullptr;
  }
}

}  // namespace

std::vector<std::string> column_names(sqlite3_stmt* statement) {
  const int count = sqlite3_column_count(statement);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int column = 0; column < count; ++column) {
    const char* name = sqlite3_column_name(statement, column);
    names.emplace_back(name == nullptr ? "" : name);
  }
  return names;
}

shell::Json read_row(sqlite3_stmt* statement, const std::vector<std::string>& names) {
  shell::Json row = shell::Json::object();
  for (std::size_t column = 0; column < names.size(); ++column) {
    // A repeated name writes to the same member again, so its last column's value is the one kept.
    row[names[column]] = column_value(statement, static_cast<int>(column));
  }
  return row;
}

}  // namespace tarnwick::bridges::sql
