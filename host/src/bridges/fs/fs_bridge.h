// The file-system bridge. It is registered so that its namespace exists, but
// the grant allows none of its commands and it handles none.
#pragma once

#include "commands/bridge.h"

namespace tarnwick::bridges::fs {

class FsBridge final : public commands::Bridge {
 public:
  std::string_view name() const override { return "fs"; }
  [[nodiscard]] bool handle(commands::CommandRequest&) override { return false; }
};

}  // namespace tarnwick::bridges::fs
