// The set of local paths that asset URLs may answer for: the configured
// scope (resolved patterns such as "/home/me/Pictures/**") plus every file
// and folder picked or dropped during this run. Shared between the dialog
// bridge's worker threads and the asset handler on the main thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tarnwick::local_assets {

class AllowedPaths {
 public:
  explicit AllowedPaths(std::vector<std::string> resolved_patterns = {});

  // Any thread. The path joins the set until the process ends.
  void allow_file(const std::filesystem::path& path);
  // Any thread. The folder and everything below it join the set.
  void allow_directory(const std::filesystem::path& path);

  // Any thread. path must be absolute and already resolved (no "..", links
  // followed); the stored entries are compared in their resolved form too.
  [[nodiscard]] bool is_allowed(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> patterns_;
  std::set<std::filesystem::path> files_;
  std::set<std::filesystem::path> directories_;
};

// Replaces a leading base-folder variable ("$PICTURE") by its folder.
// Nothing for an unknown variable.
[[nodiscard]] std::string resolve_scope_pattern(const std::string& pattern,
                                                const std::filesystem::path& pictures_folder);

}  // namespace tarnwick::local_assets
