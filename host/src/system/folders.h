// The user's folders, from the XDG environment variables.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::system {

// The home folder as GLib finds it: $HOME, else (unset, empty or not an
// absolute path) the user database's home of the real user. Throws
// std::runtime_error naming both when neither gives an absolute path: a
// data folder must never fall back to the file-system root.
std::filesystem::path user_home_folder();

// The decision behind user_home_folder, for a given HOME (nullptr: unset)
// and user database lookup (called only when HOME does not serve).
std::filesystem::path choose_home_folder(
    const char* home_variable, const std::function<std::optional<std::string>()>& database_home,
    unsigned user_id);

// $XDG_DATA_HOME, else home/.local/share.
std::filesystem::path user_data_home();
// $XDG_CACHE_HOME, else home/.cache.
std::filesystem::path user_cache_home();
// The application's own folder, where "tarnwick.db" lives: data home + identifier.
std::filesystem::path app_data_folder(std::string_view identifier);
// Where the web view keeps its cache: cache home + identifier.
std::filesystem::path app_cache_folder(std::string_view identifier);

}  // namespace tarnwick::system
