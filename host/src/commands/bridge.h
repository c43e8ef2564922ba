// A bridge: a named group of commands that the page calls as
// "plugin:<name>|<command>".
#pragma once

#include <string_view>

#include "commands/command.h"

namespace tarnwick::commands {

class Bridge {
 public:
  virtual ~Bridge() = default;

  // The namespace under which the bridge is registered ("sql", "dialog", "fs").
  virtual std::string_view name() const = 0;

  // Called on the main thread once the access test has passed. Returns false,
  // without touching the responder, when the bridge has no command of that
  // name. Returns true when it took the request: it then answers through the
  // request's responder exactly once, at once or later from any thread.
  // Work that can block (SQL, dialogs) must not run on the calling thread.
  [[nodiscard]] virtual bool handle(CommandRequest& request) = 0;

  // Called on the main thread when the event loop has ended, in registration
  // order. Returns when the bridge has released what it holds.
  virtual void on_exit() {}
};

}  // namespace tarnwick::commands
