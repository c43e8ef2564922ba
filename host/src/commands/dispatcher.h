// Routes every command the page sends: the invoke-key check, the access
// test, then the bridge of the command's namespace or the host's own handler.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "commands/bridge_registry.h"
#include "commands/command.h"
#include "context/access_authority.h"

namespace tarnwick::commands {

// The host's own commands (keys without "plugin:"). Returns true when it took
// the request, which it then answers itself; false leaves it untouched.
using CommandHandler = std::function<bool(CommandRequest&)>;

// One call as it arrives from a page.
struct IncomingCall {
  std::string invoke_key;
  std::string command;  // "plugin:sql|select" or a bare name
  Json args = Json::object();
  std::string window_label = "main";
  std::string webview_label = "main";
  bool local_origin = true;  // only the embedded page is local
  std::string origin_url;    // the page's address when not local
};

class Dispatcher {
 public:
  // bridges must outlive the dispatcher; error_stream must outlive every
  // answer. A refused invoke key leaves one line on error_stream that names
  // the received key but not the run's, and so does every failed answer but
  // the host handler's own: "tarnwick: " + key + " failed: " + the text.
  // Both are written by diagnostics::write_line: control characters as
  // "\u00XX", each line cut to 4096 bytes ("... (N more bytes)" says how
  // much went).
  Dispatcher(context::AccessAuthority authority, BridgeRegistry& bridges, CommandHandler handler,
             std::string invoke_key, std::ostream& error_stream);

  // Main thread (the bridge test host's reading thread). Returns false when
  // the call is dropped for a wrong invoke key; the responder is then never
  // called. Otherwise the call's one answer reaches responder, now or later.
  [[nodiscard]] bool dispatch(IncomingCall call, Responder responder);

  const std::string& invoke_key() const { return invoke_key_; }

 private:
  context::AccessAuthority authority_;
  BridgeRegistry& bridges_;
  CommandHandler handler_;
  std::string invoke_key_;
  std::ostream& error_stream_;
};

// 16 bytes from the system's random source, as 32 lower-case hex digits.
std::string generate_invoke_key();

}  // namespace tarnwick::commands
