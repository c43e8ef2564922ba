/*
 * Decides whether a caller may run a bridge command: a denied key is refused, and otherwise each
 * allowed entry for the key is kept if its origin rule passes and either its web-view or its
 * window label patterns match.
 */
#include "context/access_authority.h"

#include <algorithm>

namespace tarnwick::context {

namespace {

bool origin_passes(const CommandOrigin& origin, const CallerIdentity& caller) {
  // A local entry admits only local callers; a remote entry refuses them and needs one of its URL
  // patterns to match, so an empty pattern list admits nobody.
  if (origin.local) return caller.local_origin;
  if (caller.local_origin) return false;
  return std::any_of(
      origin.remote_url_patterns.begin(), origin.remote_url_patterns.end(),
      [&](const std::string& pattern) { return GlobPattern(pattern).matches(caller.origin_url); });
}

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const GlobPattern& p) { return p.matches(label); });
}

}  // namespace

AccessAuthority::AccessAuthority(PermissionCatalogue catalogue, ResolvedGrant grant)
    : catalogue_(std::move(catalogue)),
      allowed_commands_(std::move(grant.allowed_commands)),
      denied_commands_(std::move(grant.denied_commands)),
      command_scopes_(std::move(grant.command_scopes)),
      global_scopes_(std::move(grant.global_scopes)),
      own_command_list_(grant.own_command_list) {
  // Seeds an empty cache for each scoped command id; nothing here fills them.
  for (const auto& [id, values] : command_scopes_) command_scope_cache_.emplace(id, ScopeCache{});
}

std::optional<std::vector<GrantedCommand>> AccessAuthority::check_access(
    std::string_view key, const CallerIdentity& caller) const {
  const std::string key_text(key);
  // Denial is tested first, so a key in both maps is refused.
  if (denied_commands_.contains(key_text)) return std::nullopt;
  auto found = allowed_commands_.find(key_text);
  if (found == allowed_commands_.end()) return std::nullopt;

  std::vector<GrantedCommand> kept;
  for (const auto& entry : found->second) {
    if (!origin_passes(entry.origin, caller)) continue;
    if (any_matches(entry.webview_patterns, caller.webview_label) ||
        any_matches(entry.window_patterns, caller.window_label)) {
      kept.push_back(entry);
    }
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

}  // namespace tarnwick::context
