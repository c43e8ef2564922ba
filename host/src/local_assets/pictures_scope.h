// Whether the user's Pictures folder may be the asset scope. The scope
// answers for everything below it, so a folder that holds the home folder
// or the program's own data (its database) would hand all of that to the
// page; xdg-user-dirs writes the home folder itself ("$HOME/") for a
// Pictures folder the user turned off.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick::local_assets {

// Nothing when pictures may be the scope; otherwise the line that tells the
// user why it is not. Each folder is compared in its resolved real form
// (links followed as far as the path exists, "." and ".." and trailing
// separators gone). An empty or relative pictures gives nothing here: such
// a folder yields no scope anyway (see resolve_scope_pattern). Reads the
// file system to resolve the paths; any thread.
std::optional<std::string> pictures_scope_refusal(const std::filesystem::path& pictures,
                                                  const std::filesystem::path& home,
                                                  const std::filesystem::path& app_data_folder);

}  // namespace tarnwick::local_assets
