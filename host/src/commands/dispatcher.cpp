#include "commands/dispatcher.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "diagnostics/line_writer.h"
#include "text/hex_digits.h"

namespace tarnwick::commands {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

[[nodiscard]] std::string not_allowed_text(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

[[nodiscard]] std::string command_not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

// The run's key is a secret: whoever reads the stream must not learn it.
[[nodiscard]] std::string invoke_key_line(std::string_view received) {
  std::string line =
      "received ipc message with an invalid invoke key: expected <withheld>, received ";
  line.append(received);
  return line;
}

[[nodiscard]] std::string failure_line(std::string_view key, std::string_view text) {
  std::string line = "tarnwick: ";
  line.append(key).append(" failed: ").append(text);
  return line;
}

// A failed answer of a bridge, or of the dispatcher itself, leaves one line
// on the error stream, whichever thread gives it; the page shows it too, but
// only the stream outlives the window. The host's own handler answers the
// page alone: its command reports to the page and to nobody else.
Responder reporting_failures(std::string key, Responder answer, std::ostream& stream) {
  return Responder(
      [key = std::move(key), answer = std::move(answer), &stream](CommandResult result) {
        if (!result.ok) diagnostics::write_line(stream, failure_line(key, result.error));
        answer.respond(std::move(result));
      });
}

}  // namespace

Dispatcher::Dispatcher(context::AccessAuthority authority, BridgeRegistry& bridges,
                       CommandHandler handler, std::string invoke_key, std::ostream& error_stream)
    : authority_(std::move(authority)),
      bridges_(bridges),
      handler_(std::move(handler)),
      invoke_key_(std::move(invoke_key)),
      error_stream_(error_stream) {}

bool Dispatcher::dispatch(IncomingCall call, Responder answer) {
  if (call.invoke_key != invoke_key_) {
    diagnostics::write_line(error_stream_, invoke_key_line(call.invoke_key));
    return false;
  }
  const Responder responder = reporting_failures(call.command, answer, error_stream_);

  std::optional<std::vector<context::GrantedCommand>> granted = authority_.check_access(
      call.command, context::CallerIdentity{call.window_label, call.webview_label,
                                            call.local_origin, call.origin_url});

  CommandRequest request;
  request.args = std::move(call.args);
  request.responder = responder;
  if (granted) request.granted = std::move(*granted);

  const std::string_view key = call.command;
  if (key.starts_with(kPluginPrefix)) {
    if (!granted) {
      responder.reject(not_allowed_text(key));
      return true;
    }
    const std::string_view rest = key.substr(kPluginPrefix.size());
    const auto bar = rest.find('|');
    const std::string_view plugin = bar == std::string_view::npos ? rest : rest.substr(0, bar);
    request.name =
        std::string(bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1));

    Bridge* bridge = bridges_.find(plugin);
    if (!bridge) {
      responder.reject("plugin " + std::string(plugin) + " not found");
      return true;
    }
    const std::string name = request.name;
    if (!bridge->handle(request)) responder.reject(command_not_found_text(name));
    return true;
  }

  // The application declares no access rules for its own commands, so they
  // go to the host's handler whatever the test answered; but only the
  // embedded page may start anything on this machine.
  if (!call.local_origin) {
    responder.reject(not_allowed_text(key));
    return true;
  }
  request.name = std::string(key);
  request.responder = answer;
  if (!handler_ || !handler_(request)) responder.reject(command_not_found_text(key));
  return true;
}

std::string generate_invoke_key() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "failed to draw the invoke key");
    }
    filled += static_cast<std::size_t>(got);
  }
  std::string key;
  key.reserve(32);
  for (unsigned char b : bytes) {
    key.push_back(text::kLowerHexDigits[b >> 4]);
    key.push_back(text::kLowerHexDigits[b & 0xf]);
  }
  return key;
}

}  // namespace tarnwick::commands
