/*
 * Keeps bridges in registration order, at most one per name. Lookup, listing and exit notification
 * all walk that order.
 */
#include "commands/bridge_registry.h"

#include <algorithm>

namespace tarnwick::commands {

void BridgeRegistry::register_bridge(std::unique_ptr<Bridge> bridge) {
  // The older bridge of the same name is destroyed here, before the new one is appended, so a
  // replaced name moves to the end of the order.
  std::erase_if(bridges_, [&](const auto& b) { return b->name() == bridge->name(); });
  bridges_.push_back(std::move(bridge));
}

Bridge* BridgeRegistry::find(std::string_view name) const {
  auto it = std::find_if(bridges_.begin(), bridges_.end(),
                         [&](const auto& b) { return b->name() == name; });
  return it == bridges_.end() ? nullptr : it->get();
}

void BridgeRegistry::notify_exit() {
  for (auto& bridge : bridges_) bridge->on_exit();
}

std::vector<std::string_view> BridgeRegistry::names() const {
  std::vector<std::string_view> out;
  for (const auto& b : bridges_) out.push_back(b->name());
  return out;
}

}  // namespace tarnwick::commands
