/*
 * Maps a connection url to a database file under the app folder and spots urls that name SQLite's
 * companion files. database_file_for wants the exact lowercase scheme "sqlite" before the first
 * colon and a relative name. names_companion_file looks only at the name's last real component, so
 * a folder called "x-wal" on the way does not count.
 */
#include "bridges/sql/connection_url.h"

#include <algorithm>
#include <array>

#include "text/ascii_case.h"

namespace tarnwick::bridges::sql {

namespace {

constexpr std::string_view kScheme = "sqlite";
constexpr std::string_view kMemoryName = ":memory:";

constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// The last part of name that names something: "a/b/." and "a/b/" end in b.
std::string last_component(std::string_view name) {
  // Empty parts (from a trailing slash), "." and the root "/" are skipped, so "/" alone gives an
  // empty string.
  std::string last;
  for (const auto& part : std::filesystem::path(name)) {
    const std::string text = part.string();
    if (!text.empty() && text != "." && text != "/") last = text;
  }
  return last;
}

bool stays_inside(const std::filesystem::path& name) {
  // An empty name, an absolute one or one with any ".." part is refused, even "a/../b", which
  // would end inside.
  if (name.empty() || name.has_root_path()) return false;
  for (const auto& part : name) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> database_file_for(std::string_view url,
                                                       const std::filesystem::path& app_folder) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || url.substr(0, colon) != kScheme) return std::nullopt;
  const std::string_view name = url.substr(colon + 1);
  // An empty name passes this check and is refused by stays_inside.
  if (name == kMemoryName || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path relative(name);
  if (!stays_inside(relative)) return std::nullopt;
  return app_folder / relative;
}

bool names_companion_file(std::string_view url) {
  const auto colon = url.find(':');
  std::string_view name = colon == std::string_view::npos ? url : url.substr(colon + 1);
  // SQLite reads parameters after these only from a URI file name; cut them
  // anyway, so that no reading of the name reaches a companion file.
  name = name.substr(0, name.find_first_of("?#"));
  // E.g. "sqlite:data/App.DB-WAL. " gives "app.db-wal. ", trimmed below to "app.db-wal", which
  // ends in "-wal".
  std::string last = text::ascii_lowered(last_component(name));
  while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
  return std::any_of(kCompanionSuffixes.begin(), kCompanionSuffixes.end(),
                     [&](std::string_view suffix) { return last.ends_with(suffix); });
}

std::string companion_file_text(std::string_view url) {
  return invalid_url_text(url) +
         ": a name ending in -wal, -shm or -journal is a file that SQLite keeps beside a "
         "database";
}

std::string invalid_url_text(std::string_view url) {
  std::string text = "invalid connection url: ";
  text.append(url);
  return text;
}

}  // namespace tarnwick::bridges::sql
