// The ordered list of registered bridges.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "commands/bridge.h"

namespace tarnwick::commands {

class BridgeRegistry {
 public:
  // Removes a bridge of the same name, then appends this one at the end.
  void register_bridge(std::unique_ptr<Bridge> bridge);
  [[nodiscard]] Bridge* find(std::string_view name) const;
  // Tells every bridge, in registration order, that the run has ended.
  void notify_exit();
  std::vector<std::string_view> names() const;

 private:
  std::vector<std::unique_ptr<Bridge>> bridges_;
};

}  // namespace tarnwick::commands
