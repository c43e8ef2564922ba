/*
 * Builds the texts of DatabaseError and keeps its extended code beside them. with_note appends to
 * the finished text through the WholeText constructor, so the "error returned from database"
 * prefix is never added twice.
 */
#include "bridges/sql/database_error.h"

namespace tarnwick::bridges::sql {

namespace {

[[nodiscard]] std::string error_text(int extended_code, std::string_view message) {
  std::string text = "error returned from database: (code: ";
  text.append(std::to_string(extended_code)).append(") ").append(message);
  return text;
}

}  // namespace

DatabaseError::DatabaseError(int extended_code, std::string_view message)
    : SqlError(error_text(extended_code, message)), extended_code_(extended_code) {}

DatabaseError::DatabaseError(WholeText, int extended_code, const std::string& text)
    : SqlError(text), extended_code_(extended_code) {}

DatabaseError DatabaseError::with_note(std::string_view note) const {
  std::string text = what();
  text.append(note);
  return DatabaseError(WholeText{}, extended_code_, text);
}

DatabaseError DatabaseError::last_error_of(sqlite3* db) {
  // A null handle has no error to read, so SQLITE_NOMEM's standard text is reported instead.
  if (db == nullptr) return DatabaseError(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
  return DatabaseError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

}  // namespace tarnwick::bridges::sql
