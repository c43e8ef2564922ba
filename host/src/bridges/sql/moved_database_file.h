// A database file that is moved, renamed, replaced or deleted while its
// connections are open. The connections keep the file they opened, wherever
// it went, while its write-ahead log stays at the old path: a write there
// would land in a log that pairs with whatever file the path names now, and
// SQLite folds no log into a file that has moved when it closes.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace tarnwick::bridges::sql {

// The refusal of every call on a database whose file has moved.
[[nodiscard]] std::string database_moved_text(const std::filesystem::path& file);

// Which file a path names, as the file system tells them apart.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The file at path now; nothing when there is none or it cannot be looked at.
[[nodiscard]] std::optional<FileIdentity> identity_at(const std::filesystem::path& path);

// Whether the file that one pool's connections opened still lies at its path.
// Any thread.
class DatabaseFileWatch {
 public:
  // Takes the file at path now as the one the connections open; when there
  // is none yet, the first file that moved() finds there.
  explicit DatabaseFileWatch(std::filesystem::path path);

  // True once the path no longer names that file (it was moved, renamed,
  // replaced or deleted), and from then on whatever the path names later.
  [[nodiscard]] bool moved();

  const std::filesystem::path& path() const { return path_; }

 private:
  const std::filesystem::path path_;
  std::mutex mutex_;
  std::optional<FileIdentity> opened_;
  bool moved_ = false;
};

// Called by a connection right before it closes: copies the write-ahead
// log into the file it has open and empties the log, unless another
// connection is still reading from it (the last one to close does it then).
// SQLite folds the log at the close of the last connection too, but only
// while the file is still at its path, and it decides that after this; a
// move in between would leave the log behind, whole. For a file that has
// moved, it waits up to the busy timeout for those reads, and a fold that
// fails is reported on standard error: there is nobody else to tell.
void fold_log_before_close(sqlite3* db) noexcept;

}  // namespace tarnwick::bridges::sql
