#include "context/grant.h"

#include <algorithm>
#include <string_view>

#include "context/catalogue_core.h"

namespace tarnwick::context {

namespace {

struct GrantedBridgeCommands {
  std::string_view name;
  std::vector<std::string_view> commands;
};

// The bridges' commands the page may call. They are no default group: the
// SQL bridge's leaves out "execute" and holds "close", the dialog bridge's
// holds "message" and "save", and no permission names "confirm".
const std::vector<GrantedBridgeCommands>& granted_bridge_commands() {
  static const std::vector<GrantedBridgeCommands> bridges = {
      {"dialog", {"confirm", "open"}},
      {"sql", {"execute", "load", "select"}},
  };
  return bridges;
}

std::string command_key(std::string_view short_name, std::string_view command) {
  std::string key = "plugin:";
  key.append(short_name).append("|").append(command);
  return key;
}

}  // namespace

const std::vector<std::string>& granted_command_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (const CoreArea& area : core_areas()) {
      for (auto command : area.default_commands) out.push_back(command_key(area.name, command));
    }
    for (const auto& bridge : granted_bridge_commands()) {
      for (auto command : bridge.commands) out.push_back(command_key(bridge.name, command));
    }
    std::sort(out.begin(), out.end());
    return out;
  }();
  return keys;
}

ResolvedGrant build_resolved_grant() {
  ResolvedGrant grant;
  for (const auto& key : granted_command_keys()) {
    GrantedCommand entry;
    entry.origin.local = true;
    entry.window_patterns.emplace_back("main");
    grant.allowed_commands[key] = {std::move(entry)};
  }
  return grant;
}

}  // namespace tarnwick::context
