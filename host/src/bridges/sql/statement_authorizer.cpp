#include "bridges/sql/statement_authorizer.h"

#include <array>

namespace tarnwick::bridges::sql {

namespace {

// fts3_tokenizer hands out the address of a tokenizer and, given one, calls
// through it. Turning SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER off is not
// enough: SQLite still honours the function when its arguments are bound
// parameters, which is how every value of the page arrives.
constexpr std::array<const char*, 2> kNativeFunctions = {"fts3_tokenizer", "load_extension"};

constexpr std::array<const char*, 4> kSafetyPragmas = {
    "trusted_schema", "writable_schema", "temp_store_directory", "data_store_directory"};

template <std::size_t N>
bool named_in(const std::array<const char*, N>& names, const char* name) {
  if (name == nullptr) return false;
  for (const char* candidate : names) {
    if (sqlite3_stricmp(candidate, name) == 0) return true;
  }
  return false;
}

}  // namespace

void StatementAuthorizer::install(sqlite3* db) { sqlite3_set_authorizer(db, &decide, this); }

std::string_view StatementAuthorizer::take_refusal() {
  std::string_view refusal = refusal_;
  refusal_ = {};
  return refusal;
}

int StatementAuthorizer::decide(void* self, int action, const char* first, const char* second,
                                const char*, const char*) noexcept {
  return static_cast<StatementAuthorizer*>(self)->decide(action, first, second);
}

int StatementAuthorizer::decide(int action, const char* first, const char* second) noexcept {
  switch (action) {
    case SQLITE_ATTACH:
      // first: the file name as written.
      if (stepping_ && first != nullptr && *first == '\0') return SQLITE_OK;
      refusal_ = stepping_ ? kVacuumIntoRefusedText : kAttachRefusedText;
      return SQLITE_DENY;
    case SQLITE_DETACH:
      refusal_ = kDetachRefusedText;
      return SQLITE_DENY;
    case SQLITE_FUNCTION:
      // second: the function's name.
      if (!named_in(kNativeFunctions, second)) return SQLITE_OK;
      refusal_ = kNativeFunctionRefusedText;
      return SQLITE_DENY;
    case SQLITE_PRAGMA:
      // first: the pragma's name; second: its argument, null when it is read.
      if (second == nullptr) return SQLITE_OK;
      if (named_in(kSafetyPragmas, first)) {
        refusal_ = kSafetyPragmaRefusedText;
        return SQLITE_DENY;
      }
      // An exclusive lock is held until the connection closes, so every
      // write of a second instance would fail on "database is locked".
      if (sqlite3_stricmp(first, "locking_mode") == 0) {
        refusal_ = kLockingModeRefusedText;
        return SQLITE_DENY;
      }
      return SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

}  // namespace tarnwick::bridges::sql
