// The building blocks shared by the namespace tables of the permission
// catalogue: paired entries made from a command name alone, and default
// groups.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/permission_catalogue.h"

namespace tarnwick::context {

// The command name as it appears inside an identifier: "set_as_app_menu"
// becomes "set-as-app-menu".
std::string identifier_part(std::string_view command);

// "allow-<name>": allows exactly command, denies nothing (an empty list,
// not an absent one); every optional field absent.
PermissionEntry allow_entry(std::string_view command);

// "deny-<name>": denies exactly command, allows nothing.
PermissionEntry deny_entry(std::string_view command);

// An entry that allows the given names in the given order.
PermissionEntry allowing_entry(std::string identifier, std::vector<std::string> commands);

// An entry that denies the given names in the given order.
PermissionEntry denying_entry(std::string identifier, std::vector<std::string> commands);

// Stores entry under its own identifier.
void insert_entry(std::map<std::string, PermissionEntry>& permissions, PermissionEntry entry);

// Inserts the allow and the deny entry of every command.
void insert_paired_entries(std::map<std::string, PermissionEntry>& permissions,
                           std::span<const std::string_view> commands);

// The group every manifest holds in its default-group field: identifier
// "default", a present empty description, the members in the order given.
PermissionGroup default_group(std::vector<std::string> members);

// A window-shell area: the paired entries of every command, and a default
// group of the "allow-" entries of default_commands, in that order.
NamespaceManifest area_manifest(const std::vector<std::string_view>& commands,
                                const std::vector<std::string_view>& default_commands);

}  // namespace tarnwick::context
