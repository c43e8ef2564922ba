#include "bridges/sql/full_file_vfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstddef>
#include <new>

namespace tarnwick::bridges::sql {

namespace {

constexpr const char* kName = "tarnwick-full-file";

// What the layer opens: the default layer's file right behind its own
// methods, which pass every call on and change only a write's answer.
struct FullFile {
  sqlite3_file base;
  sqlite3_io_methods methods;
  sqlite3_file* real;
};

sqlite3_vfs* g_real = nullptr;

sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<FullFile*>(file)->real; }

int full_close(sqlite3_file* file) {
  sqlite3_file* real = real_of(file);
  const int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
  file->pMethods = nullptr;
  return rc;
}

int full_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xRead(real, buffer, amount, offset);
}

int full_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = real_of(file);
  errno = 0;
  const int rc = real->pMethods->xWrite(real, data, amount, offset);
  // The default layer answers SQLITE_FULL for ENOSPC alone, and returns
  // right after the failed write(2), so errno is still its own.
  if (rc == SQLITE_IOERR_WRITE && errno == EFBIG) return SQLITE_FULL;
  return rc;
}

int full_truncate(sqlite3_file* file, sqlite3_int64 size) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xTruncate(real, size);
}

int full_sync(sqlite3_file* file, int flags) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xSync(real, flags);
}

int full_file_size(sqlite3_file* file, sqlite3_int64* size) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xFileSize(real, size);
}

int full_lock(sqlite3_file* file, int level) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xLock(real, level);
}

int full_unlock(sqlite3_file* file, int level) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xUnlock(real, level);
}

int full_check_reserved_lock(sqlite3_file* file, int* reserved) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xCheckReservedLock(real, reserved);
}

int full_file_control(sqlite3_file* file, int operation, void* argument) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xFileControl(real, operation, argument);
}

int full_sector_size(sqlite3_file* file) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xSectorSize(real);
}

int full_device_characteristics(sqlite3_file* file) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xDeviceCharacteristics(real);
}

int full_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  sqlite3_file* real = real_of(file);
  errno = 0;
  const int rc = real->pMethods->xShmMap(real, region, size, extend, memory);
  // The log's index grows by a written byte per page; the default layer
  // answers a full disk there as an I/O error too, right after the write.
  if (rc == SQLITE_IOERR_SHMSIZE && (errno == EFBIG || errno == ENOSPC)) return SQLITE_FULL;
  return rc;
}

int full_shm_lock(sqlite3_file* file, int offset, int count, int flags) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xShmLock(real, offset, count, flags);
}

void full_shm_barrier(sqlite3_file* file) {
  sqlite3_file* real = real_of(file);
  real->pMethods->xShmBarrier(real);
}

int full_shm_unmap(sqlite3_file* file, int delete_flag) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xShmUnmap(real, delete_flag);
}

int full_fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** memory) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xFetch(real, offset, amount, memory);
}

int full_unfetch(sqlite3_file* file, sqlite3_int64 offset, void* memory) {
  sqlite3_file* real = real_of(file);
  return real->pMethods->xUnfetch(real, offset, memory);
}

// The same version and the same methods left out as the real file's, since
// SQLite decides by them what a file can do (shared memory for a
// write-ahead log, memory mapping).
sqlite3_io_methods methods_like(const sqlite3_io_methods& real) {
  sqlite3_io_methods methods{};
  methods.iVersion = real.iVersion;
  methods.xClose = full_close;
  methods.xRead = full_read;
  methods.xWrite = full_write;
  methods.xTruncate = full_truncate;
  methods.xSync = full_sync;
  methods.xFileSize = full_file_size;
  methods.xLock = full_lock;
  methods.xUnlock = full_unlock;
  methods.xCheckReservedLock = full_check_reserved_lock;
  methods.xFileControl = full_file_control;
  methods.xSectorSize = full_sector_size;
  methods.xDeviceCharacteristics = full_device_characteristics;
  if (real.iVersion >= 2) {
    methods.xShmMap = real.xShmMap != nullptr ? full_shm_map : nullptr;
    methods.xShmLock = real.xShmLock != nullptr ? full_shm_lock : nullptr;
    methods.xShmBarrier = real.xShmBarrier != nullptr ? full_shm_barrier : nullptr;
    methods.xShmUnmap = real.xShmUnmap != nullptr ? full_shm_unmap : nullptr;
  }
  if (real.iVersion >= 3) {
    methods.xFetch = real.xFetch != nullptr ? full_fetch : nullptr;
    methods.xUnfetch = real.xUnfetch != nullptr ? full_unfetch : nullptr;
  }
  return methods;
}

int full_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  auto* full = reinterpret_cast<FullFile*>(file);
  full->base.pMethods = nullptr;
  full->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(FullFile));
  const int rc = g_real->xOpen(g_real, name, full->real, flags, out_flags);
  // With no methods the real file holds nothing to close.
  if (full->real->pMethods == nullptr) return rc;
  full->methods = methods_like(*full->real->pMethods);
  full->base.pMethods = &full->methods;
  return rc;
}

int full_delete(sqlite3_vfs*, const char* name, int sync_dir) {
  return g_real->xDelete(g_real, name, sync_dir);
}
int full_access(sqlite3_vfs*, const char* name, int flags, int* result) {
  return g_real->xAccess(g_real, name, flags, result);
}
int full_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_real->xFullPathname(g_real, name, size, out);
}
void* full_dl_open(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void full_dl_error(sqlite3_vfs*, int size, char* message) {
  g_real->xDlError(g_real, size, message);
}
void (*full_dl_sym(sqlite3_vfs*, void* library, const char* symbol))(void) {
  return g_real->xDlSym(g_real, library, symbol);
}
void full_dl_close(sqlite3_vfs*, void* library) { g_real->xDlClose(g_real, library); }
int full_randomness(sqlite3_vfs*, int size, char* out) {
  return g_real->xRandomness(g_real, size, out);
}
int full_sleep(sqlite3_vfs*, int microseconds) { return g_real->xSleep(g_real, microseconds); }
int full_current_time(sqlite3_vfs*, double* now) { return g_real->xCurrentTime(g_real, now); }
int full_get_last_error(sqlite3_vfs*, int size, char* out) {
  return g_real->xGetLastError(g_real, size, out);
}
int full_current_time_int64(sqlite3_vfs*, sqlite3_int64* now) {
  return g_real->xCurrentTimeInt64(g_real, now);
}

const char* register_layer() {
  g_real = sqlite3_vfs_find(nullptr);
  // The version 2 entry point is the only later one that SQLite calls
  // unasked; the system-call overrides stay the default layer's own.
  if (g_real == nullptr || g_real->iVersion < 2 || g_real->xCurrentTimeInt64 == nullptr) {
    return nullptr;
  }
  static sqlite3_vfs layer{};
  layer.iVersion = 2;
  layer.szOsFile = static_cast<int>(sizeof(FullFile)) + g_real->szOsFile;
  layer.mxPathname = g_real->mxPathname;
  layer.zName = kName;
  layer.xOpen = full_open;
  layer.xDelete = full_delete;
  layer.xAccess = full_access;
  layer.xFullPathname = full_full_pathname;
  layer.xDlOpen = full_dl_open;
  layer.xDlError = full_dl_error;
  layer.xDlSym = full_dl_sym;
  layer.xDlClose = full_dl_close;
  layer.xRandomness = full_randomness;
  layer.xSleep = full_sleep;
  layer.xCurrentTime = full_current_time;
  layer.xGetLastError = full_get_last_error;
  layer.xCurrentTimeInt64 = full_current_time_int64;
  if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK) return nullptr;
  return kName;
}

}  // namespace

const char* full_file_vfs_name() {
  static const char* const name = register_layer();
  return name;
}

}  // namespace tarnwick::bridges::sql
