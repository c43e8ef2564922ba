// Opening a folder by a path that was resolved and checked earlier, so that
// the folder reached is the one that lies at that path: a link that took the
// place of one of its folders in the meantime (a rename that swaps a folder
// for a link to somewhere else) is refused, not followed.
#pragma once

#include <filesystem>

#include "system/file_descriptor.h"

namespace tarnwick::local_assets {

// How the folders along the path are walked. The kernel's walk is openat2
// with RESOLVE_NO_SYMLINKS (Linux 5.6); where openat2 is missing (an older
// kernel, or a system-call filter that refuses it) the same is done one
// folder at a time with O_NOFOLLOW.
enum class FolderWalk { kernel, one_by_one };

struct LinkFreeFolder {
  // An O_PATH descriptor of the folder, for the *at calls; empty on failure.
  system::FileDescriptor folder;
  // The errno of the failure: ELOOP for a link in any place of the path,
  // ENOENT or ENOTDIR for a part that is missing or no folder, and the like.
  int error = 0;
};

// folder: absolute, with no "." or ".." part (a resolved path). walk: the
// kernel's walk falls back to one_by_one by itself where openat2 is missing.
// Any thread; blocks on the file system.
[[nodiscard]] LinkFreeFolder open_folder_without_links(const std::filesystem::path& folder,
                                                       FolderWalk walk = FolderWalk::kernel);

}  // namespace tarnwick::local_assets
