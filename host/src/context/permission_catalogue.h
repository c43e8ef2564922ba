// The catalogue of every permission the command namespaces define (484 in
// 13 namespaces, in the catalogue_*.cpp tables beside this file). It is
// built from constants at start-up and carried, unchanged, in the access
// authority; the access test never reads it.
//
// Why it is here although no call is decided by it: it is the record of
// what each namespace offers, of which the grant (grant.cpp) is the part
// given to the window "main". The grant is compiled in resolved form, so
// nothing derives from the catalogue at run time; it is built and carried
// so that the application context is whole. Who reads it: `tarnwick-bridge-cli
// --dump-context` prints it with the rest of the context
// (host/testing/bridge_cli/context_dump.cpp), and the tests in
// host/tests/context/ hold its entries and groups. The grant takes the
// window shell areas' commands from catalogue_core's table, never from the
// catalogue.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::context {

struct PermissionEntry {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> commands_allowed;
  std::vector<std::string> commands_denied;
  // Scope values in their JSON form (ScopeRecord in "fs", scope_record.h).
  std::optional<std::vector<nlohmann::json>> scope_allow_list;
  std::optional<std::vector<nlohmann::json>> scope_deny_list;
  std::optional<std::vector<std::uint8_t>> platforms;
  std::optional<std::uint64_t> version;
  bool operator==(const PermissionEntry&) const = default;
};

struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
  bool operator==(const PermissionGroup&) const = default;
};

// std::map<std::string, ...> orders keys by ascending byte order, as the
// catalogue requires.
struct NamespaceManifest {
  std::optional<PermissionGroup> default_group;
  std::map<std::string, PermissionEntry> permissions;
  std::map<std::string, PermissionGroup> groups;
  std::optional<nlohmann::json> scope_schema;
  bool operator==(const NamespaceManifest&) const = default;
};

using PermissionCatalogue = std::map<std::string, NamespaceManifest>;

// The whole catalogue of this program.
PermissionCatalogue build_permission_catalogue();

}  // namespace tarnwick::context
