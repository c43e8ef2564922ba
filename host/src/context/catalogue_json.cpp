/*
 * Converts catalogue records to nlohmann ordered_json through to_json overloads found by argument
 * lookup, so converting the catalogue map converts each manifest, its entry and group maps, and
 * each record in turn. Object members keep insertion order, so each function writes its keys in a
 * fixed sequence.
 */
#include "context/catalogue_json.h"

#include "context/optional_field.h"

namespace tarnwick::context {

using nlohmann::ordered_json;

void to_json(ordered_json& out, const PermissionEntry& entry) {
  out = ordered_json::object();
  out["identifier"] = entry.identifier;
  put_if_present(out, "description", entry.description);
  // The command lists are always written, even when empty; an allow entry shows "commands_denied":
  // [].
  out["commands_allowed"] = entry.commands_allowed;
  out["commands_denied"] = entry.commands_denied;
  put_if_present(out, "scope_allow_list", entry.scope_allow_list);
  put_if_present(out, "scope_deny_list", entry.scope_deny_list);
  put_if_present(out, "platforms", entry.platforms);
  put_if_present(out, "version", entry.version);
}

void to_json(ordered_json& out, const PermissionGroup& group) {
  out = ordered_json::object();
  out["identifier"] = group.identifier;
  out["description"] = group.description;
  out["members"] = group.members;
}

void to_json(ordered_json& out, const NamespaceManifest& manifest) {
  out = ordered_json::object();
  put_if_present(out, "default_group", manifest.default_group);
  // Each std::map becomes an object whose members follow the map's byte-ordered iteration.
  out["permissions"] = manifest.permissions;
  out["groups"] = manifest.groups;
  put_if_present(out, "scope_schema", manifest.scope_schema);
}

ordered_json catalogue_to_json(const PermissionCatalogue& catalogue) {
  return ordered_json(catalogue);
}

}  // namespace tarnwick::context
