#include "local_assets/link_free_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tarnwick::local_assets {

namespace fs = std::filesystem;

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

LinkFreeFolder failed(int code) { return {system::FileDescriptor(), code}; }

LinkFreeFolder walk_one_by_one(const fs::path& folder) {
  system::FileDescriptor current(::open("/", kFolderFlags));
  if (!current) return failed(errno);
  for (const fs::path& part : folder.relative_path()) {
    // A trailing separator gives an empty last part: the folder itself.
    if (part.empty()) continue;
    system::FileDescriptor next(::openat(current.get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!next) {
      int code = errno;
      // With O_PATH, O_NOFOLLOW opens a link itself, which O_DIRECTORY then
      // refuses as no folder; said as the kernel's walk says it.
      struct stat info {};
      if (code == ENOTDIR &&
          ::fstatat(current.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(info.st_mode)) {
        code = ELOOP;
      }
      return failed(code);
    }
    current = std::move(next);
  }
  return {std::move(current), 0};
}

LinkFreeFolder walk_in_kernel(const fs::path& folder) {
  open_how how{};
  how.flags = kFolderFlags;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how);
  if (fd >= 0) return {system::FileDescriptor(static_cast<int>(fd)), 0};
  const int code = errno;
  // ENOSYS: a kernel before 5.6, or a filter that says so. Some filters
  // return EPERM for a call they do not know; opening a folder by O_PATH
  // asks for no rights that could be refused, so the walk below decides.
  if (code == ENOSYS || code == EPERM) return walk_one_by_one(folder);
  return failed(code);
}

}  // namespace

LinkFreeFolder open_folder_without_links(const fs::path& folder, FolderWalk walk) {
  if (!folder.is_absolute()) return failed(EINVAL);
  return walk == FolderWalk::kernel ? walk_in_kernel(folder) : walk_one_by_one(folder);
}

}  // namespace tarnwick::local_assets
