// The page bridge as the page and the host both see it: the user script that
// defines window.__TARNWICK_BRIDGE__, the message it posts for every call and
// the reply the host sends back. Platform-free, so the protocol is testable
// without a web view.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "commands/command.h"
#include "commands/dispatcher.h"
#include "commands/message_intake.h"

namespace tarnwick::web_page {

// The script message handler the bridge posts to; it is registered with reply.
inline constexpr std::string_view kBridgeMessageHandler = "ipc";

// The user script, to be injected at document start into the main frame:
// page_bridge.js with the run's constants written in. It posts one JSON text {key, cmd, args,
// options} per call and settles the call's promise from the reply text: resolved with the value,
// rejected with the error text itself. A reply that is no text (a dropped call) leaves the promise
// pending; an error reply, or a reply text that cannot be read, rejects it with a text. A message
// longer than commands::kMaxMessageBytes is refused with the intake's own text and never posted.
// invoke_key is written into the script as a string literal.
std::string page_bridge_script(std::string_view invoke_key);

// Reads one posted message in the page's form (see MessageForm::page); the
// caller fills in window, web view and origin.
[[nodiscard]] std::variant<commands::IncomingCall, commands::MalformedMessage> read_bridge_message(
    std::string_view text, std::string_view expected_key);

// The one text the reply carries: {"ok":value} or {"err":text}. A value that
// came as JSON text is spliced in as it is, unparsed; in a Json value or an
// error, text that is not valid UTF-8 is carried with replacement characters
// rather than failing.
[[nodiscard]] std::string bridge_reply_text(const commands::CommandResult& result);
[[nodiscard]] std::string bridge_reply_text(std::string_view error_text);

}  // namespace tarnwick::web_page
