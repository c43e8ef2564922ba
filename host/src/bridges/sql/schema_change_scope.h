// What one schema change can affect: the tables and views whose use may now
// resolve differently. SQLite resolves a view's query and a trigger's body
// only when a statement uses them, so a change reaches the objects that are
// new or whose definition changed, and every view and trigger whose text
// names one of those, and so on through the views and triggers that name
// them in turn. A name is found in a definition as a word, in any case:
// a conservative match, which may find an object that does not use it but
// never misses one that does.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarnwick::bridges::sql {

// A table or view of the database, to be looked at.
struct SchemaObject {
  std::string name;
  // The CREATE statement of a table made or altered by the change (and of
  // every table when the check looks at all of them), else empty.
  std::string definition;
  bool changed = false;  // made or altered by the change itself
};

// The state of the schema before a change, read before the statement runs.
class SchemaBefore {
 public:
  // Reads what a change of this kind needs: the last row of the schema
  // table for a CREATE (whatever it makes comes after it), every definition
  // too for an ALTER (which rewrites them in place). Throws DatabaseError.
  SchemaBefore(sqlite3* db, bool alter);

  // The tables and views to look at after the change, each once.
  [[nodiscard]] std::vector<SchemaObject> affected_objects(sqlite3* db) const;

 private:
  std::int64_t last_row_ = 0;
  std::string last_definition_;
  bool alter_ = false;
  std::unordered_map<std::int64_t, std::string> definitions_;  // by row, for an ALTER
};

}  // namespace tarnwick::bridges::sql
