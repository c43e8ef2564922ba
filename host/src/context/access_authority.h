// Holds the grant beside the permission catalogue and answers the access
// test for every bridge command the page sends.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/grant.h"
#include "context/permission_catalogue.h"

namespace tarnwick::context {

// Who is calling: window and web-view labels and the page's origin.
struct CallerIdentity {
  std::string_view window_label;
  std::string_view webview_label;
  bool local_origin = true;
  std::string_view origin_url;  // the page address, for remote callers
};

// Resolved scope state; nothing in this program fills it.
struct ScopeCache {
  ScopeValues resolved;
};

class AccessAuthority {
 public:
  AccessAuthority() = default;
  // Both are moved in as they are: nothing is expanded or resolved.
  AccessAuthority(PermissionCatalogue catalogue, ResolvedGrant grant);

  // The entries of key that the caller passes, in stored order; nothing when
  // the key is denied, unknown, or no entry passes.
  [[nodiscard]] std::optional<std::vector<GrantedCommand>> check_access(
      std::string_view key, const CallerIdentity& caller) const;

  const PermissionCatalogue& catalogue() const { return catalogue_; }
  const CommandGrantMap& allowed_commands() const { return allowed_commands_; }
  const CommandGrantMap& denied_commands() const { return denied_commands_; }
  bool own_command_list() const { return own_command_list_; }

 private:
  PermissionCatalogue catalogue_;
  CommandGrantMap allowed_commands_;
  CommandGrantMap denied_commands_;
  std::map<std::uint64_t, ScopeValues> command_scopes_;
  std::map<std::string, ScopeValues> global_scopes_;
  std::map<std::uint64_t, ScopeCache> command_scope_cache_;
  ScopeCache global_scope_cache_;
  bool own_command_list_ = false;
};

}  // namespace tarnwick::context
