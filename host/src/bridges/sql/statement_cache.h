// The prepared statements of one connection, kept per query text.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bridges/sql/sqlite_handles.h"

namespace tarnwick::bridges::sql {

// The statements of one query text. They are prepared one at a time, as the
// run reaches them: a later statement may name a table that an earlier one
// creates, so it cannot be prepared before the earlier one has run.
class PreparedQuery {
 public:
  // The index-th statement of query (0 first), prepared on db at first need;
  // null once index passes the last statement. query must be the text this
  // object was made for. Throws DatabaseError when a statement does not
  // prepare; the statements before it stay usable.
  sqlite3_stmt* statement(sqlite3* db, std::string_view query, std::size_t index);

  // The length of the text its rows made last time: the next answer most
  // likely needs as much, and can then be written without regrowing.
  std::size_t last_answer_size() const { return last_answer_size_; }
  void set_last_answer_size(std::size_t size) { last_answer_size_ = size; }

 private:
  std::vector<StatementHandle> statements_;
  std::size_t parsed_ = 0;  // bytes of query that statements_ cover
  bool complete_ = false;
  std::size_t last_answer_size_ = 0;
};

// Least recently used first out. Not thread-safe: it belongs to one
// connection, which runs one request at a time.
//
// A query text longer than kMostKeptQueryBytes is prepared for its call and
// not kept: a message may carry tens of megabytes of query text, and a page
// sending ever new ones would otherwise have each connection hold a hundred
// of them. The interface's longest statement is under 1 KB.
inline constexpr std::size_t kMostKeptQueryBytes = 64 * 1024;

class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The entry of query, made when missing. The reference stays valid until
  // the next call.
  PreparedQuery& find_or_add(std::string_view query);

  // The bytes of query text the cache holds.
  [[nodiscard]] std::size_t kept_query_bytes() const;

 private:
  using Entry = std::pair<std::string, PreparedQuery>;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // views into entries_
  PreparedQuery unkept_;  // the statements of the last query too long to keep
};

}  // namespace tarnwick::bridges::sql
