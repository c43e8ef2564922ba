#include "bridges/sql/schema_change_check.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridges/sql/database_error.h"
#include "bridges/sql/schema_change_scope.h"
#include "bridges/sql/sqlite_handles.h"
#include "text/ascii_case.h"

namespace tarnwick::bridges::sql {

namespace {

constexpr const char* kOpenSavepoint = "SAVEPOINT tarnwick_schema_check";
constexpr const char* kUndoSavepoint = "ROLLBACK TO tarnwick_schema_check";
constexpr const char* kReleaseSavepoint = "RELEASE tarnwick_schema_check";
// A page that makes ever more tables makes the check forget, not grow.
constexpr std::size_t kMostVerified = 10000;

// Past white space and comments, where SQLite starts reading a statement.
const char* first_word(const char* text) {
  for (;;) {
    while (text::ascii_space(*text)) ++text;
    if (text[0] == '-' && text[1] == '-') {
      while (*text != '\0' && *text != '\n') ++text;
    } else if (text[0] == '/' && text[1] == '*') {
      const char* end = std::strstr(text + 2, "*/");
      text = end == nullptr ? text + std::strlen(text) : end + 2;
    } else {
      return text;
    }
  }
}

bool begins_with_word(const char* text, std::string_view word) {
  if (sqlite3_strnicmp(text, word.data(), static_cast<int>(word.size())) != 0) return false;
  const char next = text[word.size()];
  return !(text::ascii_alnum(next) || next == '_' || next == '$' ||
           static_cast<unsigned char>(next) >= 0x80);
}

std::string quoted(std::string_view identifier) {
  std::string text = "\"";
  for (const char c : identifier) {
    text.push_back(c);
    if (c == '"') text.push_back('"');
  }
  text.push_back('"');
  return text;
}

void run(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw DatabaseError::last_error_of(db);
  }
}

StatementHandle prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
  StatementHandle statement(raw);
  if (rc != SQLITE_OK) throw DatabaseError::last_error_of(db);
  return statement;
}

// The sum of the schema versions of the database and of the temporary one:
// each only grows, so the sum changes whenever either schema does.
std::int64_t schema_versions(sqlite3* db) {
  std::int64_t sum = 0;
  for (const char* sql : {"PRAGMA main.schema_version", "PRAGMA temp.schema_version"}) {
    StatementHandle read = prepare(db, sql);
    if (sqlite3_step(read.get()) != SQLITE_ROW) throw DatabaseError::last_error_of(db);
    sum += sqlite3_column_int64(read.get(), 0);
  }
  return sum;
}

// The type of an object in the temporary schema, empty when it has none.
std::string temporary_object_type(sqlite3* db) {
  StatementHandle read = prepare(db, "SELECT type FROM temp.sqlite_schema LIMIT 1");
  const int rc = sqlite3_step(read.get());
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) throw DatabaseError::last_error_of(db);
  const unsigned char* type = sqlite3_column_text(read.get(), 0);
  return type == nullptr ? std::string("table") : reinterpret_cast<const char*>(type);
}

// Every column that an update may set; none when they cannot be read (a
// view whose query does not resolve, say).
std::vector<std::string> settable_columns(sqlite3* db, const SchemaObject& object) {
  sqlite3_stmt* raw = nullptr;
  const char* sql = "SELECT name FROM pragma_table_xinfo(?1, ?2) WHERE hidden = 0";
  std::vector<std::string> columns;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return columns;
  StatementHandle list(raw);
  sqlite3_bind_text(raw, 1, object.name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 2, "main", -1, SQLITE_STATIC);
  while (sqlite3_step(raw) == SQLITE_ROW) {
    columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
  }
  return columns;
}

// Statements that use object in every way a later call could, so that
// preparing them resolves all it holds and all its triggers.
std::vector<std::string> uses_of(sqlite3* db, const SchemaObject& object) {
  const std::string target = "main." + quoted(object.name);
  std::vector<std::string> uses = {"SELECT * FROM " + target,
                                   "INSERT INTO " + target + " DEFAULT VALUES",
                                   "DELETE FROM " + target};
  std::string update;
  for (const std::string& column : settable_columns(db, object)) {
    update += update.empty() ? "UPDATE " + target + " SET " : ", ";
    update += quoted(column) + " = " + quoted(column);
  }
  if (!update.empty()) uses.push_back(std::move(update));
  return uses;
}

// The refusal that preparing sql meets, empty when none. Other failures are
// SQLite's to report when the object is used: a view may name a table that
// does not exist yet, and a view cannot take an insert.
std::string refusal_in(sqlite3* db, StatementAuthorizer& authorizer, const std::string& sql) {
  authorizer.clear_refusal();
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
  StatementHandle unused(raw);
  std::string refusal = authorizer.take_refusal();
  if (rc == SQLITE_OK || !refusal.empty()) return refusal;
  // A function that only the page's own statements may call is reported by
  // SQLite before the authorizer is asked.
  if (calls_refused_function_in_schema(sqlite3_errmsg(db))) {
    return std::string(kNativeFunctionRefusedText);
  }
  return {};
}

// An empty database in memory, with an authorizer, where a table's
// definition is prepared (and never run) apart from the tables it names.
class ScratchDatabase {
 public:
  ScratchDatabase() {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) throw DatabaseError::last_error_of(db_.get());
    authorizer_.install(db_.get());
  }
  sqlite3* db() const { return db_.get(); }
  StatementAuthorizer& authorizer() { return authorizer_; }

 private:
  StatementAuthorizer authorizer_;  // before db_: it must outlive the connection
  DatabaseHandle db_;
};

}  // namespace

bool may_change_schema(sqlite3_stmt* statement) {
  const char* text = sqlite3_sql(statement);
  if (text == nullptr) return false;
  text = first_word(text);
  return begins_with_word(text, "CREATE") || begins_with_word(text, "ALTER");
}

SchemaChangeCheck::SchemaChangeCheck(sqlite3* db, sqlite3_stmt* statement,
                                     StatementAuthorizer& authorizer, VerifiedSchema& verified)
    : db_(db), authorizer_(authorizer), verified_(verified) {
  const char* text = sqlite3_sql(statement);
  const bool alter = text != nullptr && begins_with_word(first_word(text), "ALTER");
  if (sqlite3_get_autocommit(db_) != 0) {
    versions_before_ = schema_versions(db_);
    versions_read_ = true;
    before_.emplace(db_, alter);
  }
  run(db_, kOpenSavepoint);
  open_ = true;
  if (!before_) before_.emplace(db_, alter);
}

SchemaChangeCheck::~SchemaChangeCheck() {
  if (!open_) return;
  // A failure that rolled back the whole transaction took the savepoint
  // with it, and there is nothing left to undo. An undo that fails leaves
  // the transaction open, which the call then rolls back whole: releasing
  // it would commit what was to be undone.
  if (sqlite3_exec(db_, kUndoSavepoint, nullptr, nullptr, nullptr) == SQLITE_OK) {
    sqlite3_exec(db_, kReleaseSavepoint, nullptr, nullptr, nullptr);
  }
}

void SchemaChangeCheck::finish() {
  std::vector<std::string> verified_now;
  if (!versions_read_ || schema_versions(db_) != versions_before_) {
    std::optional<ScratchDatabase> scratch;
    const auto refuse_if_refused = [](std::string refusal) {
      if (!refusal.empty()) throw DatabaseError(SQLITE_AUTH, refusal);
    };
    // The authorizer refuses temporary schema as it is prepared, but for
    // CREATE TRIGGER temp.name on a table of main, which SQLite asks about
    // as a trigger of main.
    if (const std::string type = temporary_object_type(db_); !type.empty()) {
      throw DatabaseError(SQLITE_AUTH, temporary_schema_refused_text(type));
    }
    for (const SchemaObject& object : before_->affected_objects(db_)) {
      looked_at_.push_back(object.name);
      for (const std::string& use : uses_of(db_, object)) {
        refuse_if_refused(refusal_in(db_, authorizer_, use));
      }
      // A table's checks and generated columns: added by ALTER TABLE, they
      // were never resolved in front of the authorizer. Its definition,
      // prepared afresh, resolves them.
      if (object.changed && !object.definition.empty() && !verified_.contains(object.definition)) {
        if (!scratch) scratch.emplace();
        refuse_if_refused(refusal_in(scratch->db(), scratch->authorizer(), object.definition));
        verified_now.push_back(object.definition);
      }
    }
  }
  run(db_, kReleaseSavepoint);
  open_ = false;
  if (verified_.size() > kMostVerified) verified_.clear();
  for (std::string& definition : verified_now) verified_.insert(std::move(definition));
}

}  // namespace tarnwick::bridges::sql
