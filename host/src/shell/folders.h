// The user's folders, from the XDG environment variables.
#pragma once

#include <filesystem>
#include <string_view>

namespace tarnwick::shell {

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path user_data_home();
// $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path user_cache_home();
// The application's own folder, where "tarnwick.db" lives: data home + identifier.
std::filesystem::path app_data_folder(std::string_view identifier);
// Where the web view keeps its cache: cache home + identifier.
std::filesystem::path app_cache_folder(std::string_view identifier);

}  // namespace tarnwick::shell
