// The prepared statements of one connection, kept per query text, at most a
// given number of statements in all.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bridges/sql/sqlite_handles.h"

namespace tarnwick::bridges::sql {

// A query text longer than this is prepared for each run and kept by no
// cache: preparing it costs little beside running it, and kept it would hold
// memory in proportion to its length. The interface's longest is under 1 KB.
inline constexpr std::size_t kMostCachedQueryBytes = 16 * 1024;

// The statements of one query text. They are prepared one at a time, as the
// run reaches them: a later statement may name a table that an earlier one
// creates, so it cannot be prepared before the earlier one has run.
class PreparedQuery {
 public:
  // Keeps at most keep statements for later runs; past that, and with keep
  // 0 from the start, it holds only the statement being run.
  explicit PreparedQuery(std::size_t keep) : keep_(keep) {}

  // The index-th statement of query (0 first), prepared on db at first need;
  // null once index passes the last statement. query must be the text this
  // object was made for. Indexes are asked for in order, and once this
  // object keeps no statements, the one before index is gone. Throws
  // DatabaseError when a statement does not prepare (the statements before
  // it stay usable), and SqlError when a statement let go is asked for.
  sqlite3_stmt* statement(sqlite3* db, std::string_view query, std::size_t index);

  // False once the text held more statements than it may keep: its next run
  // would prepare them all again, so it is not worth a place in a cache.
  [[nodiscard]] bool keeping() const { return keeping_; }
  [[nodiscard]] std::size_t statement_count() const { return statements_.size(); }

  // The length of the text its rows made last time: the next answer most
  // likely needs as much, and can then be written without regrowing.
  std::size_t last_answer_size() const { return last_answer_size_; }
  void set_last_answer_size(std::size_t size) { last_answer_size_ = size; }

 private:
  std::size_t keep_;
  bool keeping_ = true;
  std::vector<StatementHandle> statements_;
  std::size_t first_ = 0;   // the index of statements_[0]
  std::size_t parsed_ = 0;  // bytes of query that the statements prepared so far cover
  bool complete_ = false;
  std::size_t last_answer_size_ = 0;
};

// Least recently used first out. Not thread-safe: it belongs to one
// connection, which runs one request at a time.
class StatementCache {
 public:
  // capacity: the most prepared statements kept in all, whatever the number
  // of texts they belong to.
  explicit StatementCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statements of query for one run, found in the cache or made; when
  // the lease ends, what the run prepared is kept within the capacity (or
  // let go).
  class Lease {
   public:
    ~Lease() { cache_.settle(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PreparedQuery& query() { return query_; }

   private:
    friend class StatementCache;
    Lease(StatementCache& cache, PreparedQuery& query) : cache_(cache), query_(query) {}
    StatementCache& cache_;
    PreparedQuery& query_;
  };
  [[nodiscard]] Lease lease(std::string_view query);

  // The prepared statements kept between runs.
  [[nodiscard]] std::size_t statement_count() const;

 private:
  void settle();

  using Entry = std::pair<std::string, PreparedQuery>;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // views into entries_
  std::optional<PreparedQuery> uncached_;  // the run of a text too long to keep
};

}  // namespace tarnwick::bridges::sql
