#include "bridges/sql/connection_url.h"

namespace tarnwick::bridges::sql {

namespace {

constexpr std::string_view kScheme = "sqlite";
constexpr std::string_view kMemoryName = ":memory:";

bool stays_inside(const std::filesystem::path& name) {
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
  if (name == kMemoryName || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path relative(name);
  if (!stays_inside(relative)) return std::nullopt;
  return app_folder / relative;
}

std::string invalid_url_text(std::string_view url) {
  std::string text = "invalid connection url: ";
  text.append(url);
  return text;
}

}  // namespace tarnwick::bridges::sql
