/*
 * Finds the user's home, data and cache folders: each XDG variable when it holds an absolute path,
 * else a fixed folder below the home folder. The home folder comes from choose_home_folder, which
 * tries HOME first and only then a user-database lookup passed in as a function, so the decision
 * can be tested without the real database. Any folder function can therefore throw
 * std::runtime_error, but only when it falls back to the home folder and none is found.
 */
#include "system/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace tarnwick::system {

namespace {

// Nothing when the database has no entry (or cannot be read).
[[nodiscard]] std::optional<std::string> user_database_home(uid_t user_id) {
  // sysconf returns -1 when the system suggests no size, and then the buffer starts at 1024 bytes.
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwuid_r(user_id, &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry did not fit, so the buffer doubles while it is below 1 MiB: from 1024
    // that is 2048, 4096, and so on up to exactly 1 MiB. An ERANGE beyond that falls through and
    // yields nothing.
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    return std::string(found->pw_dir);
  }
}

bool is_absolute_folder(std::string_view path) { return !path.empty() && path.front() == '/'; }

// XDG says a relative value is invalid and must be ignored.
std::filesystem::path xdg_folder(const char* variable, const char* fallback_below_home) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return value;
  return user_home_folder() / fallback_below_home;
}

}  // namespace

std::filesystem::path choose_home_folder(
    const char* home_variable, const std::function<std::optional<std::string>()>& database_home,
    unsigned user_id) {
  // An empty or relative HOME is skipped the same as an unset one, and only then is the database
  // asked.
  if (home_variable && is_absolute_folder(home_variable)) return home_variable;
  if (std::optional<std::string> home = database_home(); home && is_absolute_folder(*home)) {
    return *home;
  }
  throw std::runtime_error(
      "cannot find the home folder: HOME is not set to an absolute path and the user database "
      "has no home folder for user id " +
      std::to_string(user_id));
}

std::filesystem::path user_home_folder() {
  const uid_t user_id = getuid();
  return choose_home_folder(
      std::getenv("HOME"), [user_id] { return user_database_home(user_id); }, user_id);
}

std::filesystem::path user_data_home() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path user_cache_home() { return xdg_folder("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path app_data_folder(std::string_view identifier) {
  return user_data_home() / identifier;
}

std::filesystem::path app_cache_folder(std::string_view identifier) {
  return user_cache_home() / identifier;
}

}  // namespace tarnwick::system
