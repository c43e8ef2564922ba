/*
 * Helpers that every namespace table uses: identifiers are made from command names with
 * underscores turned into hyphens, entries are stored in a map under their own identifier, and
 * area_manifest combines both for the simple areas.
 */
#include "context/catalogue_rules.h"

#include <algorithm>

namespace tarnwick::context {

// Only underscores change; "read_text_file" becomes "read-text-file" and every other byte stays as
// it is.
std::string identifier_part(std::string_view command) {
  std::string part(command);
  std::replace(part.begin(), part.end(), '_', '-');
  return part;
}

PermissionEntry allow_entry(std::string_view command) {
  return allowing_entry("allow-" + identifier_part(command), {std::string(command)});
}

PermissionEntry deny_entry(std::string_view command) {
  return denying_entry("deny-" + identifier_part(command), {std::string(command)});
}

PermissionEntry allowing_entry(std::string identifier, std::vector<std::string> commands) {
  PermissionEntry entry;
  entry.identifier = std::move(identifier);
  entry.commands_allowed = std::move(commands);
  return entry;
}

PermissionEntry denying_entry(std::string identifier, std::vector<std::string> commands) {
  PermissionEntry entry;
  entry.identifier = std::move(identifier);
  entry.commands_denied = std::move(commands);
  return entry;
}

void insert_entry(std::map<std::string, PermissionEntry>& permissions, PermissionEntry entry) {
  // The key is copied before entry is moved from; an entry with an identifier already present
  // replaces the earlier one.
  std::string key = entry.identifier;
  permissions.insert_or_assign(std::move(key), std::move(entry));
}

void insert_paired_entries(std::map<std::string, PermissionEntry>& permissions,
                           std::span<const std::string_view> commands) {
  for (auto command : commands) {
    // The map sorts by key, so inserting allow before deny does not decide their order in the
    // result.
    insert_entry(permissions, allow_entry(command));
    insert_entry(permissions, deny_entry(command));
  }
}

PermissionGroup default_group(std::vector<std::string> members) {
  // The description is the empty string rather than absent, so the JSON form carries
  // "description": "".
  return PermissionGroup{"default", "", std::move(members)};
}

// For commands {"close","execute"} and default_commands {"close"}, this gives allow-close,
// allow-execute, deny-close and deny-execute, with the default group ["allow-close"]. Members come
// from default_commands alone, without looking up the entries.
NamespaceManifest area_manifest(const std::vector<std::string_view>& commands,
                                const std::vector<std::string_view>& default_commands) {
  NamespaceManifest manifest;
  std::vector<std::string> members;
  members.reserve(default_commands.size());
  for (auto command : default_commands) members.push_back("allow-" + identifier_part(command));
  manifest.default_group = default_group(std::move(members));
  insert_paired_entries(manifest.permissions, commands);
  return manifest;
}

}  // namespace tarnwick::context
