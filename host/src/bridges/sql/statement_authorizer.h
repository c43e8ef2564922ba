// What a connection refuses to prepare or run, whatever the page sends:
// statements that reach a file other than its own database (ATTACH, DETACH,
// VACUUM INTO), functions that hand out or take native pointers
// (fts3_tokenizer, load_extension), and pragmas that would change a setting
// for later calls: the connection's own safety settings (trusted_schema,
// writable_schema, the folders of temporary files), its locking mode, the
// file's journal mode and every other setting of the connection or of the
// process (see statement_authorizer.cpp), and temporary schema, which would
// stay on the pooled connection and capture the names of later calls.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace tarnwick::bridges::sql {

// The messages of the refusals; the page receives each as a database error
// with SQLite's code for a denied authorization (23).
inline constexpr std::string_view kAttachRefusedText =
    "ATTACH is not allowed: the bridge reaches no database file but the one it "
    "loaded";
inline constexpr std::string_view kDetachRefusedText =
    "DETACH is not allowed: no other database is ever attached";
inline constexpr std::string_view kVacuumIntoRefusedText =
    "VACUUM INTO is not allowed: the bridge writes no file but the database it "
    "loaded";
inline constexpr std::string_view kNativeFunctionRefusedText =
    "fts3_tokenizer and load_extension are not allowed: they reach native "
    "memory";
inline constexpr std::string_view kSafetyPragmaRefusedText =
    "setting PRAGMA trusted_schema, writable_schema, temp_store_directory or "
    "data_store_directory is not allowed: connections keep their safety "
    "settings";
inline constexpr std::string_view kLockingModeRefusedText =
    "setting PRAGMA locking_mode is not allowed: another instance of the "
    "program must be able to write to the same database";
inline constexpr std::string_view kJournalModeRefusedText =
    "setting PRAGMA journal_mode is not allowed: the database stays in "
    "write-ahead-log mode, which a crash cannot corrupt";

// The refusal of creating a temporary kind ("table", "view", "trigger",
// "index", "virtual table"): it lives on the connection, not in the file, so
// every later call that connection serves would find it in place of, or in
// front of, the database's own objects of that name.
[[nodiscard]] std::string temporary_schema_refused_text(std::string_view kind);

// The refusal of setting the pragma name (as the page wrote it): a setting of
// the connection, or of the whole process, would outlive the call and change
// the later calls that the same connection serves.
[[nodiscard]] std::string connection_setting_refused_text(std::string_view name);

// True when message is SQLite's refusal of fts3_tokenizer or load_extension
// in a schema object ("unsafe use of load_extension()"): it refuses them
// there before it asks the authorizer.
[[nodiscard]] bool calls_refused_function_in_schema(std::string_view message);

// Installed on one connection; lives as long as it. Used by the thread that
// uses the connection.
class StatementAuthorizer {
 public:
  StatementAuthorizer() = default;
  StatementAuthorizer(const StatementAuthorizer&) = delete;
  StatementAuthorizer& operator=(const StatementAuthorizer&) = delete;

  // Makes SQLite ask this object about every statement prepared on db.
  void install(sqlite3* db);

  // True while the connection steps a statement of the page. VACUUM copies
  // the database through an ATTACH of its own while it runs: of an empty
  // name (a temporary file) for a plain VACUUM, of the target for VACUUM INTO.
  void set_stepping(bool stepping) { stepping_ = stepping; }

  // The message of the refusal made since the last call, empty when none.
  [[nodiscard]] std::string take_refusal();
  // Forgets that refusal, so that the next take_refusal reports only later ones.
  void clear_refusal() { refusal_.clear(); }

 private:
  [[nodiscard]] static int decide(void* self, int action, const char* first, const char* second,
                                  const char* database, const char* trigger_or_view) noexcept;
  [[nodiscard]] int decide(int action, const char* first, const char* second,
                           const char* database) noexcept;

  bool stepping_ = false;
  std::string refusal_;  // one of the texts above
};

}  // namespace tarnwick::bridges::sql
