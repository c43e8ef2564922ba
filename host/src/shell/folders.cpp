/*
 * Builds the user's data and cache folders from the XDG variables, falling back below HOME, and
 * places the application's folders one level beneath them.
 */
#include "shell/folders.h"

#include <cstdlib>

namespace tarnwick::shell {

namespace {

std::filesystem::path home_folder() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME gives the root, so the cache fallback becomes /.cache.
  return home && *home ? std::filesystem::path(home) : std::filesystem::path("/");
}

// XDG says a relative value is invalid and must be ignored.
std::filesystem::path xdg_folder(const char* variable, const char* fallback_below_home) {
  const char* value = std::getenv(variable);
  // Only an absolute value counts. A value such as "cache", or an empty one, falls back below
  // home.
  if (value && *value == '/') return value;
  return home_folder() / fallback_below_home;
}

}  // namespace

std::filesystem::path user_data_home() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path user_cache_home() { return xdg_folder("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path app_data_folder(std::string_view identifier) {
  return user_data_home() / identifier;
}

std::filesystem::path app_cache_folder(std::string_view identifier) {
  return user_cache_home() / identifier;
}

}  // namespace tarnwick::shell
