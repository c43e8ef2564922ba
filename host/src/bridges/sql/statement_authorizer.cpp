#include "bridges/sql/statement_authorizer.h"

#include <array>
#include <utility>

#include "text/ascii_case.h"

namespace tarnwick::bridges::sql {

namespace {

// fts3_tokenizer hands out the address of a tokenizer and, given one, calls
// through it. Turning SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER off is not
// enough: SQLite still honours the function when its arguments are bound
// parameters, which is how every value of the page arrives.
constexpr std::array<const char*, 2> kNativeFunctions = {"fts3_tokenizer", "load_extension"};

constexpr std::array<const char*, 4> kSafetyPragmas = {
    "trusted_schema", "writable_schema", "temp_store_directory", "data_store_directory"};

// What a pragma given a value may do. Every connection of a pool serves one
// call after another for up to half an hour, so a setting of the connection
// made by one call would change every later call it serves: foreign keys
// off, a read-only connection, no busy timeout, a one-page cache, a changed
// LIKE, column naming or row order. The settings of the process (heap limits,
// folders) would change every connection. So a pragma may be given a value
// only when the value names what to read, asks for an action, or is data of
// the database file itself; setting anything else is refused, and reading it
// still answers. Listed here are the pragmas that may be given a value; every
// other one is a setting:
//   names what to read: table_info, table_xinfo, table_list, index_info,
//     index_list, index_xinfo, foreign_key_list, foreign_key_check,
//     integrity_check, quick_check;
//   an action: wal_checkpoint, incremental_vacuum, optimize;
//   data of the file: user_version, application_id, and the file's layout,
//     which SQLite changes only at a VACUUM or before the file holds any
//     page: auto_vacuum, page_size, encoding.
// Refused as settings (SQLite 3.40's list): analysis_limit, automatic_index,
// busy_timeout, cache_size, cache_spill, case_sensitive_like,
// cell_size_check, checkpoint_fullfsync, count_changes, data_store_directory,
// default_cache_size, defer_foreign_keys, empty_result_callbacks,
// foreign_keys, full_column_names, fullfsync, hard_heap_limit,
// ignore_check_constraints, journal_mode, journal_size_limit,
// legacy_alter_table, locking_mode, max_page_count, mmap_size, query_only,
// read_uncommitted, recursive_triggers, reverse_unordered_selects,
// schema_version, secure_delete, short_column_names, soft_heap_limit,
// synchronous, temp_store, temp_store_directory, threads, trusted_schema,
// wal_autocheckpoint, writable_schema; the pragmas without a value (such as
// data_version, page_count, compile_options or shrink_memory) ignore one.
constexpr std::array<const char*, 18> kPragmasTakingAValue = {
    "table_info",      "table_xinfo",  "table_list",       "index_info",
    "index_list",      "index_xinfo",  "foreign_key_list", "foreign_key_check",
    "integrity_check", "quick_check",  "wal_checkpoint",   "incremental_vacuum",
    "optimize",        "user_version", "application_id",   "auto_vacuum",
    "page_size",       "encoding"};

template <std::size_t N>
bool named_in(const std::array<const char*, N>& names, const char* name) {
  if (name == nullptr) return false;
  for (const char* candidate : names) {
    if (sqlite3_stricmp(candidate, name) == 0) return true;
  }
  return false;
}

// What an action creates, null for one that creates nothing.
const char* created_kind(int action) {
  switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
      return "table";
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
      return "view";
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
      return "trigger";
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
      return "index";
    case SQLITE_CREATE_VTABLE:
      return "virtual table";
    default:
      return nullptr;
  }
}

bool is_temporary_creation(int action) {
  return action == SQLITE_CREATE_TEMP_TABLE || action == SQLITE_CREATE_TEMP_VIEW ||
         action == SQLITE_CREATE_TEMP_TRIGGER || action == SQLITE_CREATE_TEMP_INDEX;
}

bool in_temporary_schema(const char* database) {
  return database != nullptr && sqlite3_stricmp(database, "temp") == 0;
}

}  // namespace

std::string temporary_schema_refused_text(std::string_view kind) {
  std::string text = "creating a temporary ";
  text.append(kind);
  text.append(" is not allowed: the connection serves later calls, which would see it");
  return text;
}

std::string connection_setting_refused_text(std::string_view name) {
  std::string text = "setting PRAGMA " + text::ascii_lowered(name);
  text.append(
      " is not allowed: the connection serves later calls, which keep the settings it opened "
      "with");
  return text;
}

bool calls_refused_function_in_schema(std::string_view message) {
  constexpr std::string_view kPrefix = "unsafe use of ";
  constexpr std::string_view kSuffix = "()";
  if (!message.starts_with(kPrefix) || !message.ends_with(kSuffix)) return false;
  const std::string name(
      message.substr(kPrefix.size(), message.size() - kPrefix.size() - kSuffix.size()));
  return named_in(kNativeFunctions, name.c_str());
}

void StatementAuthorizer::install(sqlite3* db) { sqlite3_set_authorizer(db, &decide, this); }

std::string StatementAuthorizer::take_refusal() { return std::exchange(refusal_, std::string()); }

int StatementAuthorizer::decide(void* self, int action, const char* first, const char* second,
                                const char* database, const char*) noexcept {
  return static_cast<StatementAuthorizer*>(self)->decide(action, first, second, database);
}

int StatementAuthorizer::decide(int action, const char* first, const char* second,
                                const char* database) noexcept {
  // Temporary schema, in whichever spelling: SQLite asks with a TEMP code
  // for CREATE TEMP or TEMPORARY and for names qualified with temp., and with
  // the plain code and the database "temp" for a quoted "TEMP". or a virtual
  // table. CREATE TRIGGER temp.name on a table of main is asked as a trigger
  // of main: the schema change check finds it in the temporary schema.
  if (const char* kind = created_kind(action); kind != nullptr) {
    if (is_temporary_creation(action) || in_temporary_schema(database)) {
      refusal_ = temporary_schema_refused_text(kind);
      return SQLITE_DENY;
    }
  }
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
      // Any mode but WAL stays in the file for later starts; an in-memory
      // rollback journal lets a crash in a large transaction corrupt it.
      if (sqlite3_stricmp(first, "journal_mode") == 0) {
        refusal_ = kJournalModeRefusedText;
        return SQLITE_DENY;
      }
      if (named_in(kPragmasTakingAValue, first)) return SQLITE_OK;
      refusal_ = connection_setting_refused_text(first);
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

}  // namespace tarnwick::bridges::sql
