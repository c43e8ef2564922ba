#include "context/catalogue_json.h"

#include <optional>
#include <string_view>

namespace tarnwick::context {

namespace {

using nlohmann::ordered_json;

template <typename T>
void put_if_present(ordered_json& out, std::string_view key, const std::optional<T>& value) {
  if (value) out[key] = ordered_json(*value);
}

ordered_json entry_to_json(const PermissionEntry& entry) {
  ordered_json out = ordered_json::object();
  out["identifier"] = entry.identifier;
  put_if_present(out, "description", entry.description);
  out["commands_allowed"] = entry.commands_allowed;
  out["commands_denied"] = entry.commands_denied;
  put_if_present(out, "scope_allow_list", entry.scope_allow_list);
  put_if_present(out, "scope_deny_list", entry.scope_deny_list);
  put_if_present(out, "platforms", entry.platforms);
  put_if_present(out, "version", entry.version);
  return out;
}

ordered_json group_to_json(const PermissionGroup& group) {
  ordered_json out = ordered_json::object();
  out["identifier"] = group.identifier;
  out["description"] = group.description;
  out["members"] = group.members;
  return out;
}

template <typename Value, typename Convert>
ordered_json map_to_json(const std::map<std::string, Value>& map, Convert convert) {
  ordered_json out = ordered_json::object();
  for (const auto& [key, value] : map) out[key] = convert(value);
  return out;
}

ordered_json manifest_to_json(const NamespaceManifest& manifest) {
  ordered_json out = ordered_json::object();
  if (manifest.default_group) out["default_group"] = group_to_json(*manifest.default_group);
  out["permissions"] = map_to_json(manifest.permissions, entry_to_json);
  out["groups"] = map_to_json(manifest.groups, group_to_json);
  put_if_present(out, "scope_schema", manifest.scope_schema);
  return out;
}

}  // namespace

ordered_json catalogue_to_json(const PermissionCatalogue& catalogue) {
  return map_to_json(catalogue, manifest_to_json);
}

}  // namespace tarnwick::context
