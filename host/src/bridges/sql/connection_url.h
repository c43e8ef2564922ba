// Where a connection url such as "sqlite:tarnwick.db" points.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::bridges::sql {

// The database file that url names inside app_folder, or nothing when url is
// not of the form "sqlite:NAME". NAME must be a relative path that stays
// inside app_folder: an absolute path, a ".." component, an empty name or a
// NUL character would let the page open files elsewhere (or nothing at all),
// and ":memory:" is refused because each pooled connection would see a
// separate empty database.
std::optional<std::filesystem::path> database_file_for(std::string_view url,
                                                       const std::filesystem::path& app_folder);

// "invalid connection url: " + url.
std::string invalid_url_text(std::string_view url);

}  // namespace tarnwick::bridges::sql
