// Whether the user's Pictures folder may be the asset scope. The scope
// answers for everything below it, so a folder that holds the home folder
// or the program's own data (its database) would hand all of that to the
// page; xdg-user-dirs writes the home folder itself ("$HOME/") for a
// Pictures folder the user turned off.
#pragma once

#include <filesystem>
#include <string>

namespace tarnwick::local_assets {

struct PicturesScopeDecision {
  // pictures as it was given when it may be the scope; empty when not.
  std::filesystem::path folder;
  // Why it may not, as the line that tells the user; empty when it may.
  std::string refusal;
};

// Each folder is compared in its resolved real form (links followed as far
// as the path exists, "." and ".." and trailing separators gone). An empty
// or relative pictures is not refused here: such a folder yields no scope
// anyway (see resolve_scope_pattern). Reads the file system to resolve the
// paths; any thread.
[[nodiscard]] PicturesScopeDecision decide_pictures_scope(
    const std::filesystem::path& pictures, const std::filesystem::path& home,
    const std::filesystem::path& app_data_folder);

}  // namespace tarnwick::local_assets
