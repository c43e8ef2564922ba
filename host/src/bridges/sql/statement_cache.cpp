#include "bridges/sql/statement_cache.h"

#include <climits>

#include "bridges/sql/database_error.h"

namespace tarnwick::bridges::sql {

sqlite3_stmt* PreparedQuery::statement(sqlite3* db, std::string_view query, std::size_t index) {
  while (index >= statements_.size() && !complete_) {
    const std::string_view rest = query.substr(parsed_);
    if (rest.empty()) {
      complete_ = true;
      break;
    }
    if (rest.size() > static_cast<std::size_t>(INT_MAX)) {
      throw DatabaseError(SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG));
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db, rest.data(), static_cast<int>(rest.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, &tail);
    StatementHandle prepared(raw);
    if (rc != SQLITE_OK) throw DatabaseError::last_error_of(db);
    parsed_ += static_cast<std::size_t>(tail - rest.data());
    // Only white space or a comment was left: the text has no more statements.
    if (!prepared) {
      complete_ = true;
      break;
    }
    statements_.push_back(std::move(prepared));
  }
  return index < statements_.size() ? statements_[index].get() : nullptr;
}

PreparedQuery& StatementCache::find_or_add(std::string_view query) {
  if (query.size() > kMostKeptQueryBytes) {
    unkept_ = PreparedQuery{};
    return unkept_;
  }
  if (auto found = index_.find(query); found != index_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
  }
  entries_.emplace_front(std::string(query), PreparedQuery{});
  index_.emplace(entries_.front().first, entries_.begin());
  while (entries_.size() > capacity_) {
    index_.erase(entries_.back().first);
    entries_.pop_back();
  }
  return entries_.front().second;
}

std::size_t StatementCache::kept_query_bytes() const {
  std::size_t bytes = 0;
  for (const Entry& entry : entries_) bytes += entry.first.size();
  return bytes;
}

}  // namespace tarnwick::bridges::sql
