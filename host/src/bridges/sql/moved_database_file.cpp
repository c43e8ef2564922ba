/*
 * Tells whether a database file is still the one first seen at its path, by device and inode
 * number from stat. It also folds a write-ahead log into its database before a connection closes.
 * DatabaseFileWatch's answer, once true, stays true.
 */
#include "bridges/sql/moved_database_file.h"

#include <sys/stat.h>

#include <string>
#include <utility>

#include "diagnostics/line_writer.h"

namespace tarnwick::bridges::sql {

std::string database_moved_text(const std::filesystem::path& file) {
  return "database file " + file.string() +
         " was moved, replaced or deleted while the program ran: nothing was written; restart "
         "the program to open the database at that path";
}

std::optional<FileIdentity> identity_at(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<unsigned long long>(status.st_dev),
                      static_cast<unsigned long long>(status.st_ino)};
}

DatabaseFileWatch::DatabaseFileWatch(std::filesystem::path path)
    : path_(std::move(path)), opened_(identity_at(path_)) {}

bool DatabaseFileWatch::moved() {
  // Read before the lock, so the file system call holds nobody up. A missing file gives nothing,
  // which differs from any recorded identity.
  const std::optional<FileIdentity> now = identity_at(path_);
  std::lock_guard lock(mutex_);
  if (moved_) return true;
  // A file absent when the watch began is judged against the first identity seen later, so
  // creating it does not count as a move.
  if (!opened_) {
    opened_ = now;
    return false;
  }
  moved_ = now != opened_;
  return moved_;
}

void fold_log_before_close(sqlite3* db) noexcept {
  int moved = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) moved = 0;
  // A file still at its path gets the same fold from SQLite's own close,
  // which waits for nobody either.
  if (moved == 0) sqlite3_busy_timeout(db, 0);
  // A rollback-journal database has no log and answers at once.
  const int rc =
      sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // Only a failed fold of a moved file is written out.
  if (rc == SQLITE_OK || moved == 0) return;
  const char* name = sqlite3_db_filename(db, "main");
  diagnostics::write_error_line(
      std::string("tarnwick: the write-ahead log of the moved database file ") +
      (name != nullptr ? name : "") + " could not be folded into it: " + sqlite3_errmsg(db));
}

}  // namespace tarnwick::bridges::sql
