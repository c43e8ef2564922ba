#include "local_assets/allowed_paths.h"

#include <fnmatch.h>

#include <span>
#include <system_error>

namespace tarnwick::local_assets {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGlobMetacharacters = "*?[\\";
constexpr std::string_view kAnyDepth = "**";

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A folder name put into a pattern must match only itself, even when it
// holds characters that a glob would read as wildcards.
std::string escape_glob(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (kGlobMetacharacters.find(c) != std::string_view::npos) escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

bool is_literal(std::string_view component) {
  for (std::size_t i = 0; i < component.size(); ++i) {
    if (component[i] == '\\') {
      ++i;
    } else if (component[i] == '*' || component[i] == '?' || component[i] == '[') {
      return false;
    }
  }
  return true;
}

std::string unescape_glob(std::string_view component) {
  std::string plain;
  plain.reserve(component.size());
  for (std::size_t i = 0; i < component.size(); ++i) {
    if (component[i] == '\\' && i + 1 < component.size()) ++i;
    plain.push_back(component[i]);
  }
  return plain;
}

// Components of an absolute path or pattern; repeated separators collapse.
std::vector<std::string> split_components(std::string_view text) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) components.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// The resolved form of a path the user chose. weakly_canonical follows the
// links of the part that exists; a path that cannot be resolved at all is
// kept in its plain absolute form, where at worst it matches nothing.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path real = fs::weakly_canonical(path, error);
  if (!error) return real;
  fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute).lexically_normal();
}

// Puts a pattern's literal leading folders in their resolved form, so that a
// Pictures folder reached through a link still matches the real paths that
// is_allowed is given.
std::string resolve_pattern(const std::string& pattern) {
  std::vector<std::string> components = split_components(pattern);
  std::size_t literal = 0;
  fs::path prefix = "/";
  while (literal < components.size() && is_literal(components[literal])) {
    prefix /= unescape_glob(components[literal]);
    ++literal;
  }
  std::string result = escape_glob(resolved(prefix).string());
  for (std::size_t i = literal; i < components.size(); ++i) {
    if (result.empty() || result.back() != '/') result.push_back('/');
    result += components[i];
  }
  return result;
}

bool component_matches(const std::string& pattern, const std::string& name) {
  if (pattern.find_first_of(kGlobMetacharacters) == std::string::npos) return pattern == name;
  return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// "**" stands for any number of components (none included); every other
// pattern component matches exactly one path component.
bool components_match(std::span<const std::string> pattern, std::span<const std::string> path) {
  if (pattern.empty()) return path.empty();
  if (pattern.front() == kAnyDepth) {
    std::span<const std::string> rest = pattern.subspan(1);
    for (std::size_t skipped = 0; skipped <= path.size(); ++skipped) {
      if (components_match(rest, path.subspan(skipped))) return true;
    }
    return false;
  }
  if (path.empty() || !component_matches(pattern.front(), path.front())) return false;
  return components_match(pattern.subspan(1), path.subspan(1));
}

bool pattern_matches(const std::string& pattern, const std::string& path) {
  if (pattern.empty() || pattern.front() != '/') return false;
  const std::vector<std::string> pattern_components = split_components(pattern);
  const std::vector<std::string> path_components = split_components(path);
  return components_match(pattern_components, path_components);
}

}  // namespace

AllowedPaths::AllowedPaths(std::vector<std::string> resolved_patterns) {
  for (const std::string& pattern : resolved_patterns) {
    if (pattern.empty() || pattern.front() != '/' || holds_nul(pattern)) continue;
    patterns_.push_back(resolve_pattern(pattern));
  }
}

void AllowedPaths::allow_file(const fs::path& path) {
  if (path.empty() || holds_nul(path.native())) return;
  fs::path real = resolved(path);
  std::lock_guard lock(mutex_);
  files_.insert(std::move(real));
}

void AllowedPaths::allow_directory(const fs::path& path) {
  if (path.empty() || holds_nul(path.native())) return;
  fs::path real = resolved(path);
  std::lock_guard lock(mutex_);
  directories_.insert(std::move(real));
}

bool AllowedPaths::is_allowed(const fs::path& path) const {
  const std::string& text = path.native();
  if (!path.is_absolute() || holds_nul(text)) return false;
  const fs::path normal = path.lexically_normal();

  std::lock_guard lock(mutex_);
  if (files_.contains(normal)) return true;
  for (fs::path folder = normal;; folder = folder.parent_path()) {
    if (directories_.contains(folder)) return true;
    if (folder == folder.parent_path()) break;
  }
  for (const std::string& pattern : patterns_) {
    if (pattern_matches(pattern, normal.string())) return true;
  }
  return false;
}

std::string resolve_scope_pattern(const std::string& pattern, const fs::path& pictures_folder) {
  if (pattern.empty() || pattern.front() != '$') return pattern;
  std::size_t end = 1;
  while (end < pattern.size() && pattern[end] >= 'A' && pattern[end] <= 'Z') ++end;
  const std::string_view variable = std::string_view(pattern).substr(1, end - 1);
  const std::string_view rest = std::string_view(pattern).substr(end);
  if (variable != "PICTURE" || !(rest.empty() || rest.front() == '/')) return {};

  // Without a real folder "$PICTURE/**" would become "/**": everything.
  if (!pictures_folder.is_absolute()) return {};
  std::string folder = pictures_folder.lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder == "/" && !rest.empty()) folder.clear();
  return escape_glob(folder) + std::string(rest);
}

}  // namespace tarnwick::local_assets
