// The compiled grant: which bridge commands the page may call, already
// resolved into command keys ("plugin:sql|select").
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "context/glob_pattern.h"

namespace tarnwick::context {

// Where a call comes from: the embedded page (local) or a remote address
// that a pattern of web addresses must match.
struct CommandOrigin {
  bool local = true;
  std::vector<std::string> remote_url_patterns;  // only for remote entries
  bool operator==(const CommandOrigin&) const = default;
};

// One granted use of a command.
struct GrantedCommand {
  CommandOrigin origin;
  std::vector<GlobPattern> window_patterns;
  std::vector<GlobPattern> webview_patterns;
  std::optional<std::uint64_t> scope_id;
  bool operator==(const GrantedCommand&) const = default;
};

using CommandGrantMap = std::map<std::string, std::vector<GrantedCommand>>;
using ScopeValues = std::vector<nlohmann::json>;

struct ResolvedGrant {
  CommandGrantMap allowed_commands;
  CommandGrantMap denied_commands;
  std::map<std::uint64_t, ScopeValues> command_scopes;
  std::map<std::string, ScopeValues> global_scopes;
  bool own_command_list = false;
};

// The keys the window "main" is granted, in ascending byte order: the
// commands of the window shell areas' default groups (catalogue_core.h) and
// the bridge commands the grant names itself. Made from the same constants as
// the catalogue, never by reading it.
const std::vector<std::string>& granted_command_keys();

// The grant of this program: every key of granted_command_keys() with one
// local entry for the window pattern "main".
ResolvedGrant build_resolved_grant();

}  // namespace tarnwick::context
