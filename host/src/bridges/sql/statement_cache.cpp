#include "bridges/sql/statement_cache.h"

#include <climits>

#include "bridges/sql/database_error.h"
#include "bridges/sql/sql_error.h"

namespace tarnwick::bridges::sql {

sqlite3_stmt* PreparedQuery::statement(sqlite3* db, std::string_view query, std::size_t index) {
  if (index < first_) throw SqlError("a statement let go was asked for again");
  while (index >= first_ + statements_.size() && !complete_) {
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
                                      keeping_ ? SQLITE_PREPARE_PERSISTENT : 0, &raw, &tail);
    StatementHandle prepared(raw);
    if (rc != SQLITE_OK) throw DatabaseError::last_error_of(db);
    parsed_ += static_cast<std::size_t>(tail - rest.data());
    // Only white space or a comment was left: the text has no more statements.
    if (!prepared) {
      complete_ = true;
      break;
    }
    if (keeping_ && statements_.size() >= keep_) keeping_ = false;
    // The statements before are done with: the run asks for them in order.
    if (!keeping_) {
      first_ += statements_.size();
      statements_.clear();
    }
    statements_.push_back(std::move(prepared));
  }
  return index < first_ + statements_.size() ? statements_[index - first_].get() : nullptr;
}

StatementCache::Lease StatementCache::lease(std::string_view query) {
  if (query.size() > kMostCachedQueryBytes) {
    uncached_.emplace(0);
    return Lease(*this, *uncached_);
  }
  if (auto found = index_.find(query); found != index_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return Lease(*this, found->second->second);
  }
  entries_.emplace_front(std::string(query), PreparedQuery(capacity_));
  index_.emplace(entries_.front().first, entries_.begin());
  return Lease(*this, entries_.front().second);
}

std::size_t StatementCache::statement_count() const {
  std::size_t count = 0;
  for (const Entry& entry : entries_) count += entry.second.statement_count();
  return count;
}

void StatementCache::settle() {
  uncached_.reset();
  // Only the text just run can have stopped keeping; it is the first.
  if (!entries_.empty() && !entries_.front().second.keeping()) {
    index_.erase(entries_.front().first);
    entries_.pop_front();
  }
  std::size_t count = statement_count();
  // The text just run holds at most the capacity, so it stays; a text of no
  // statement at all (a comment) takes a place too.
  while (entries_.size() > 1 && (count > capacity_ || entries_.size() > capacity_)) {
    count -= entries_.back().second.statement_count();
    index_.erase(entries_.back().first);
    entries_.pop_back();
  }
}

}  // namespace tarnwick::bridges::sql
