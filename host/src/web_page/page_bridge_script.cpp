#include "web_page/page_bridge_script.h"

namespace tarnwick::web_page {

namespace {

// The handler, the key and the encoder are captured when the page starts, so
// that a page that later replaces window.webkit, the bridge object or
// TextEncoder cannot redirect the calls of code that already holds it.
//
// A message longer than the host reads is refused here, with the host's own
// text, before it leaves the page: the host would refuse it anyway, but only
// after the web view has copied it across. Every UTF-16 unit of a message is
// at least one byte of UTF-8, and at most three, so only a message between a
// third of the limit and the limit needs its bytes counted; JSON.stringify
// writes no lone surrogate, so its UTF-8 is what the host receives.
//
// A reply that is no text is WebKit's automatic answer for a call the host
// dropped: that call stays pending. Every other way a call can fail, the
// host answering with an error of its own or a reply that cannot be read,
// rejects it with a text, as the host's refusals do.
constexpr std::string_view kScriptHead = "(() => {\n";

constexpr std::string_view kScriptTail = R"js(  const handler = window.webkit.messageHandlers.ipc;
  const encoder = new TextEncoder();
  const pending = () => new Promise(() => {});
  const unreadableReply = "invalid ipc reply: the host's answer could not be read";
  const tooLarge = (message) =>
    message.length > messageLimit ||
    (message.length * 3 > messageLimit && encoder.encode(message).length > messageLimit);
  const settle = (reply) => {
    if (typeof reply !== "string") return pending();
    let answer;
    try {
      answer = JSON.parse(reply);
    } catch {
      throw unreadableReply;
    }
    if (answer === null || typeof answer !== "object") throw unreadableReply;
    if (Object.prototype.hasOwnProperty.call(answer, "err")) throw answer.err;
    return answer.ok;
  };
  const fail = (error) => {
    throw typeof error === "string" ? error : String(error instanceof Error ? error.message : error);
  };
  const invoke = (cmd, args = {}, options) => {
    let message;
    try {
      message = JSON.stringify({ key, cmd, args, options });
    } catch (error) {
      return Promise.reject(String(error));
    }
    if (tooLarge(message)) return Promise.reject(messageTooLarge);
    return handler.postMessage(message).then(settle, fail);
  };
  const convertFileSrc = (path, protocol = "asset") =>
    protocol + "://localhost/" + encodeURIComponent(path);
  Object.defineProperty(window, "__TARNWICK_BRIDGE__", {
    value: Object.freeze({ invoke, convertFileSrc }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
)js";

void append_constant(std::string& script, std::string_view name, const commands::Json& value) {
  script.append("  const ");
  script.append(name);
  script.append(" = ");
  script.append(commands::dump_lenient(value));
  script.append(";\n");
}

}  // namespace

std::string page_bridge_script(std::string_view invoke_key) {
  std::string script(kScriptHead);
  append_constant(script, "key", std::string(invoke_key));
  append_constant(script, "messageLimit", commands::kMaxMessageBytes);
  append_constant(script, "messageTooLarge",
                  commands::oversized_message(commands::MessageForm::page).text);
  script.append(kScriptTail);
  return script;
}

std::variant<commands::IncomingCall, commands::MalformedMessage> read_bridge_message(
    std::string_view text, std::string_view expected_key) {
  return commands::read_message(text, commands::MessageForm::page, expected_key).outcome;
}

std::string bridge_reply_text(const commands::CommandResult& result) {
  if (!result.ok) return bridge_reply_text(result.error);
  std::string text = "{\"ok\":";
  result.append_value_text(text);
  text.push_back('}');
  return text;
}

std::string bridge_reply_text(std::string_view error_text) {
  std::string text = "{\"err\":";
  text.append(commands::dump_lenient(commands::Json(std::string(error_text))));
  text.push_back('}');
  return text;
}

}  // namespace tarnwick::web_page
