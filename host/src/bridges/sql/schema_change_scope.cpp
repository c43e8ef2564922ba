#include "bridges/sql/schema_change_scope.h"

#include <deque>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "bridges/sql/database_error.h"
#include "bridges/sql/sqlite_handles.h"
#include "text/ascii_case.h"

namespace tarnwick::bridges::sql {

namespace {

StatementHandle prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StatementHandle statement(raw);
  if (rc != SQLITE_OK) throw DatabaseError::last_error_of(db);
  return statement;
}

std::string text_column(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// Steps statement to its end, handing each row to each_row.
template <typename EachRow>
void for_each_row(sqlite3* db, sqlite3_stmt* statement, EachRow each_row) {
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) each_row(statement);
  if (rc != SQLITE_DONE) throw DatabaseError::last_error_of(db);
}

bool is_word_character(char c) {
  return text::ascii_alnum(c) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// True when definition holds name as a word (or as the whole of a quoted
// name), in any ASCII case. The definitions here are short; a plain search
// does.
bool names(std::string_view definition, std::string_view name) {
  if (name.empty() || name.size() > definition.size()) return false;
  for (std::size_t at = 0; at + name.size() <= definition.size(); ++at) {
    if (sqlite3_strnicmp(definition.data() + at, name.data(), static_cast<int>(name.size())) != 0) {
      continue;
    }
    const bool starts =
        at == 0 || !is_word_character(definition[at - 1]) || !is_word_character(name.front());
    const std::size_t end = at + name.size();
    const bool ends = end == definition.size() || !is_word_character(definition[end]) ||
                      !is_word_character(name.back());
    if (starts && ends) return true;
  }
  return false;
}

// A name that a definition may spell otherwise than it is: with a quote
// doubled inside it. Such a name cannot be looked for as it is written.
bool may_be_spelt_otherwise(std::string_view name) {
  return name.find_first_of("\"'`[]") != std::string_view::npos;
}

struct SchemaRow {
  std::int64_t row = 0;
  std::string type;
  std::string name;
  std::string table;  // what a trigger or an index belongs to
  std::string sql;
};

SchemaRow read_row(sqlite3_stmt* statement) {
  return {sqlite3_column_int64(statement, 0), text_column(statement, 1), text_column(statement, 2),
          text_column(statement, 3), text_column(statement, 4)};
}

constexpr const char* kRowColumns =
    "SELECT rowid, type, name, tbl_name, sql FROM main.sqlite_schema ";

bool internal(const std::string& name) { return text::ascii_lowered(name).starts_with("sqlite_"); }

// Every table and view, when what the change reaches cannot be told by name.
std::vector<SchemaObject> every_object(sqlite3* db,
                                       const std::unordered_set<std::string>& changed) {
  StatementHandle list =
      prepare(db, (std::string(kRowColumns) + "WHERE type IN ('table', 'view')").c_str());
  std::vector<SchemaObject> objects;
  for_each_row(db, list.get(), [&](sqlite3_stmt* row) {
    SchemaRow read = read_row(row);
    if (internal(read.name)) return;
    const bool was_changed = changed.contains(text::ascii_lowered(read.name));
    objects.push_back({read.name, read.type == "view" ? std::string() : read.sql, was_changed});
  });
  return objects;
}

}  // namespace

SchemaBefore::SchemaBefore(sqlite3* db, bool alter) : alter_(alter) {
  StatementHandle last =
      prepare(db, "SELECT rowid, sql FROM main.sqlite_schema ORDER BY rowid DESC LIMIT 1");
  for_each_row(db, last.get(), [&](sqlite3_stmt* row) {
    last_row_ = sqlite3_column_int64(row, 0);
    last_definition_ = text_column(row, 1);
  });
  if (!alter_) return;
  StatementHandle all = prepare(db, "SELECT rowid, sql FROM main.sqlite_schema");
  for_each_row(db, all.get(), [&](sqlite3_stmt* row) {
    definitions_.emplace(sqlite3_column_int64(row, 0), text_column(row, 1));
  });
}

std::vector<SchemaObject> SchemaBefore::affected_objects(sqlite3* db) const {
  // What the change made or rewrote.
  std::vector<SchemaRow> changed_rows;
  {
    // The last row is read again: dropped since by another instance, its
    // number may have gone to what this change made.
    StatementHandle rows =
        prepare(db, (std::string(kRowColumns) + (alter_ ? "" : "WHERE rowid >= ?1")).c_str());
    if (!alter_) sqlite3_bind_int64(rows.get(), 1, last_row_);
    for_each_row(db, rows.get(), [&](sqlite3_stmt* row) {
      SchemaRow read = read_row(row);
      if (alter_) {
        const auto before = definitions_.find(read.row);
        if (before != definitions_.end() && before->second == read.sql) return;
      } else if (read.row == last_row_ && read.sql == last_definition_) {
        return;
      }
      changed_rows.push_back(std::move(read));
    });
  }

  // The tables and views to look at, in the order found, each once by its
  // lowered name; the names whose dependents are still to be found.
  std::vector<SchemaObject> objects;
  std::unordered_set<std::string> looked_at;
  std::unordered_set<std::string> changed;
  std::unordered_set<std::string> searched;
  std::deque<std::string> to_search;
  bool by_name = true;
  const auto look_at = [&](const std::string& name, std::string definition, bool was_changed) {
    if (looked_at.insert(text::ascii_lowered(name)).second) {
      objects.push_back({name, std::move(definition), was_changed});
    }
    if (may_be_spelt_otherwise(name)) by_name = false;
    if (searched.insert(text::ascii_lowered(name)).second) to_search.push_back(name);
  };
  for (SchemaRow& row : changed_rows) {
    if (internal(row.name)) continue;
    if (row.type == "table" || row.type == "view") {
      changed.insert(text::ascii_lowered(row.name));
      look_at(row.name, row.type == "table" ? std::move(row.sql) : std::string(), true);
    }
  }
  // A new trigger or index changes what a use of its table compiles.
  for (const SchemaRow& row : changed_rows) {
    if (!internal(row.name) && row.type != "table" && row.type != "view") {
      look_at(row.table, std::string(), false);
    }
  }
  // Views and triggers that name what was reached: their use resolves anew.
  // LIKE: in any ASCII case, and with no copy of each text; a _ or % in the
  // name only finds more.
  StatementHandle dependents = prepare(
      db,
      (std::string(kRowColumns) + "WHERE type IN ('view', 'trigger') AND sql LIKE '%' || ?1 || '%'")
          .c_str());
  while (by_name && !to_search.empty()) {
    const std::string name = std::move(to_search.front());
    to_search.pop_front();
    sqlite3_reset(dependents.get());
    sqlite3_bind_text(dependents.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    for_each_row(db, dependents.get(), [&](sqlite3_stmt* row) {
      SchemaRow read = read_row(row);
      if (!names(read.sql, name)) return;
      look_at(read.type == "view" ? read.name : read.table, std::string(), false);
    });
  }
  if (!by_name) return every_object(db, changed);
  return objects;
}

}  // namespace tarnwick::bridges::sql
