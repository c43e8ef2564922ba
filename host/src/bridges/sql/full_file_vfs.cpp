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
sqlite3_vfs* real_of(sqlite3_vfs*) { return g_real; }

const sqlite3_io_methods& methods_of(const sqlite3_file* real) { return *real->pMethods; }
const sqlite3_vfs& methods_of(const sqlite3_vfs* real) { return *real; }

template <typename Member>
struct MemberType;
template <typename Table, typename Type>
struct MemberType<Type Table::*> {
  using type = Type;
};

// A method of the layer that passes its call on to the same method of what
// the layer is built on, unchanged.
template <auto kMethod, typename Function = typename MemberType<decltype(kMethod)>::type>
struct PassOn;
template <auto kMethod, typename Result, typename Object, typename... Args>
struct PassOn<kMethod, Result (*)(Object*, Args...)> {
  static Result call(Object* object, Args... args) {
    Object* real = real_of(object);
    return (methods_of(real).*kMethod)(real, args...);
  }
};

template <auto kMethod>
constexpr auto pass_on = PassOn<kMethod>::call;

int full_close(sqlite3_file* file) {
  sqlite3_file* real = real_of(file);
  const int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
  file->pMethods = nullptr;
  return rc;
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

int full_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  sqlite3_file* real = real_of(file);
  errno = 0;
  const int rc = real->pMethods->xShmMap(real, region, size, extend, memory);
  // The log's index grows by a written byte per page; the default layer
  // answers a full disk there as an I/O error too, right after the write.
  if (rc == SQLITE_IOERR_SHMSIZE && (errno == EFBIG || errno == ENOSPC)) return SQLITE_FULL;
  return rc;
}

// The same version and the same methods left out as the real file's, since
// SQLite decides by them what a file can do (shared memory for a
// write-ahead log, memory mapping).
sqlite3_io_methods methods_like(const sqlite3_io_methods& real) {
  sqlite3_io_methods methods{};
  methods.iVersion = real.iVersion;
  methods.xClose = full_close;
  methods.xRead = pass_on<&sqlite3_io_methods::xRead>;
  methods.xWrite = full_write;
  methods.xTruncate = pass_on<&sqlite3_io_methods::xTruncate>;
  methods.xSync = pass_on<&sqlite3_io_methods::xSync>;
  methods.xFileSize = pass_on<&sqlite3_io_methods::xFileSize>;
  methods.xLock = pass_on<&sqlite3_io_methods::xLock>;
  methods.xUnlock = pass_on<&sqlite3_io_methods::xUnlock>;
  methods.xCheckReservedLock = pass_on<&sqlite3_io_methods::xCheckReservedLock>;
  methods.xFileControl = pass_on<&sqlite3_io_methods::xFileControl>;
  methods.xSectorSize = pass_on<&sqlite3_io_methods::xSectorSize>;
  methods.xDeviceCharacteristics = pass_on<&sqlite3_io_methods::xDeviceCharacteristics>;
  if (real.iVersion >= 2) {
    methods.xShmMap = real.xShmMap != nullptr ? full_shm_map : nullptr;
    methods.xShmLock = real.xShmLock != nullptr ? pass_on<&sqlite3_io_methods::xShmLock> : nullptr;
    methods.xShmBarrier =
        real.xShmBarrier != nullptr ? pass_on<&sqlite3_io_methods::xShmBarrier> : nullptr;
    methods.xShmUnmap =
        real.xShmUnmap != nullptr ? pass_on<&sqlite3_io_methods::xShmUnmap> : nullptr;
  }
  if (real.iVersion >= 3) {
    methods.xFetch = real.xFetch != nullptr ? pass_on<&sqlite3_io_methods::xFetch> : nullptr;
    methods.xUnfetch = real.xUnfetch != nullptr ? pass_on<&sqlite3_io_methods::xUnfetch> : nullptr;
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
  layer.xDelete = pass_on<&sqlite3_vfs::xDelete>;
  layer.xAccess = pass_on<&sqlite3_vfs::xAccess>;
  layer.xFullPathname = pass_on<&sqlite3_vfs::xFullPathname>;
  layer.xDlOpen = pass_on<&sqlite3_vfs::xDlOpen>;
  layer.xDlError = pass_on<&sqlite3_vfs::xDlError>;
  layer.xDlSym = pass_on<&sqlite3_vfs::xDlSym>;
  layer.xDlClose = pass_on<&sqlite3_vfs::xDlClose>;
  layer.xRandomness = pass_on<&sqlite3_vfs::xRandomness>;
  layer.xSleep = pass_on<&sqlite3_vfs::xSleep>;
  layer.xCurrentTime = pass_on<&sqlite3_vfs::xCurrentTime>;
  layer.xGetLastError = pass_on<&sqlite3_vfs::xGetLastError>;
  layer.xCurrentTimeInt64 = pass_on<&sqlite3_vfs::xCurrentTimeInt64>;
  if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK) return nullptr;
  return kName;
}

}  // namespace

const char* full_file_vfs_name() {
  static const char* const name = register_layer();
  return name;
}

}  // namespace tarnwick::bridges::sql
