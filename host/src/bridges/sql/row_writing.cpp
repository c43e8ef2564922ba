/*
 * Writes result rows as JSON text straight into an output string under a size limit. RowWriter is
 * made once per statement and escapes each distinct column name into a ready key with its colon.
 * append_row then, for each row, checks before every member that at least its key and smallest
 * value still fit, and appends the value with append_column. least_json_size gives that smallest
 * value size from the column's type and byte count, so a member is skipped before any of it is
 * written when it cannot fit.
 */
#include "bridges/sql/row_writing.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "bridges/sql/json_text.h"

namespace tarnwick::bridges::sql {

namespace {

void append_column(sqlite3_stmt* statement, int column, std::string& out) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      append_json_integer(out, static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
      return;
    case SQLITE_FLOAT:
      append_json_real(out, sqlite3_column_double(statement, column));
      return;
    case SQLITE_TEXT: {
      // Text before size: asking for the size first could convert it.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      append_json_string(out, text == nullptr ? std::string_view() : std::string_view(text, size));
      return;
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      // Bytes are separated by commas, so a blob of 1 and 255 is written as [1,255].
      out.push_back('[');
      for (std::size_t i = 0; i < size; ++i) {
        if (i != 0) out.push_back(',');
        append_json_integer(out, bytes[i]);
      }
      out.push_back(']');
      return;
    }
    default:
      out.append("null");
      return;
  }
}

// The fewest characters column can take as JSON: a string is at least its
// bytes and its quotation marks, a blob a digit and a comma for each byte.
std::size_t least_json_size(sqlite3_stmt* statement, int column) {
  const int type = sqlite3_column_type(statement, column);
  if (type != SQLITE_TEXT && type != SQLITE_BLOB) return 1;
  // The size as UTF-8, as the column is read when written.
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
  // For example, the text abc needs at least 5 characters and a blob of 3 bytes at least 7, as in
  // [0,0,0]; other types need at least one character.
  return type == SQLITE_TEXT ? size + 2 : 2 * size + 1;
}

}  // namespace

RowWriter::RowWriter(sqlite3_stmt* statement) {
  const int count = sqlite3_column_count(statement);
  std::vector<std::string_view> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int column = 0; column < count; ++column) {
    const char* name = sqlite3_column_name(statement, column);
    const std::string_view read = name == nullptr ? std::string_view() : std::string_view(name);
    const auto earlier = std::find(names.begin(), names.end(), read);
    if (earlier != names.end()) {
      // A repeated name keeps the first one's place but now reads the later column.
      members_[static_cast<std::size_t>(earlier - names.begin())].column = column;
      continue;
    }
    names.push_back(read);
    std::string key;
    append_json_string(key, read);
    key.push_back(':');
    members_.push_back({std::move(key), column});
  }
}

bool RowWriter::append_row(sqlite3_stmt* statement, std::string& out, std::size_t limit) const {
  // A statement with no columns still yields an empty object.
  if (members_.empty()) {
    out.append("{}");
    return out.size() <= limit;
  }
  char separator = '{';
  for (const Member& member : members_) {
    // The 1 is the opening brace or comma; for a key of 5 characters and an integer, least is 7.
    const std::size_t least = 1 + member.key.size() + least_json_size(statement, member.column);
    // Checking out.size() against limit first keeps the unsigned subtraction from wrapping around.
    if (out.size() > limit || limit - out.size() < least) return false;
    out.push_back(separator);
    separator = ',';
    out.append(member.key);
    append_column(statement, member.column, out);
  }
  out.push_back('}');
  // A value can be longer than its least size, so the finished row is checked once more.
  return out.size() <= limit;
}

}  // namespace tarnwick::bridges::sql
