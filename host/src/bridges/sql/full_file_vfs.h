// The file system layer the bridge's connections open their files through:
// SQLite's own, but for one answer. A write that the process's file-size
// limit stops (EFBIG: `ulimit -f`, a quota set that way) is a disk I/O error
// to SQLite, and so is a full disk (ENOSPC or EFBIG) met while the
// write-ahead log's index grows; here both fail as a full disk does
// elsewhere, with SQLITE_FULL's "database or disk is full", which is what
// the user can act on.
#pragma once

namespace tarnwick::bridges::sql {

// The name to open a connection with; registered at the first call. Null
// when SQLite has no default layer to build on, which opens with that.
[[nodiscard]] const char* full_file_vfs_name();

}  // namespace tarnwick::bridges::sql
