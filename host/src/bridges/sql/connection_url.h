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
[[nodiscard]] std::optional<std::filesystem::path> database_file_for(
    std::string_view url, const std::filesystem::path& app_folder);

// "invalid connection url: " + url.
[[nodiscard]] std::string invalid_url_text(std::string_view url);

// True when the file that url names is one that SQLite keeps beside a
// database: its write-ahead log, shared-memory index or rollback journal
// ("-wal", "-shm", "-journal" after the database's name). Opened as a
// database, such a file would be given a database header while it holds
// pages of the database beside it. The suffix is matched in any case, and a
// query or fragment and the trailing dots and spaces that some file systems
// drop are ignored, so every spelling of such a file is caught.
[[nodiscard]] bool names_companion_file(std::string_view url);

// The refusal of such a url: invalid_url_text(url) with the reason.
[[nodiscard]] std::string companion_file_text(std::string_view url);

}  // namespace tarnwick::bridges::sql
