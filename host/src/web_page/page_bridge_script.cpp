#include "web_page/page_bridge_script.h"

namespace tarnwick::web_page {

namespace {

// The handler and the key are captured when the page starts, so that a page
// that later replaces window.webkit or the bridge object cannot redirect the
// calls of code that already holds it. A reply that is no text is WebKit's
// automatic answer for a call the host dropped: that call stays pending.
constexpr std::string_view kScriptHead = R"js((() => {
  const key = )js";

constexpr std::string_view kScriptTail = R"js(;
  const handler = window.webkit.messageHandlers.ipc;
  const pending = () => new Promise(() => {});
  const invoke = (cmd, args = {}, options) => {
    let message;
    try {
      message = JSON.stringify({ key, cmd, args, options });
    } catch (error) {
      return Promise.reject(String(error));
    }
    return handler.postMessage(message).then((reply) => {
      if (typeof reply !== "string") return pending();
      const answer = JSON.parse(reply);
      if (Object.prototype.hasOwnProperty.call(answer, "err")) throw answer.err;
      return answer.ok;
    });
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

}  // namespace

std::string page_bridge_script(std::string_view invoke_key) {
  std::string script;
  script.reserve(kScriptHead.size() + invoke_key.size() + kScriptTail.size() + 2);
  script.append(kScriptHead);
  script.append(commands::dump_lenient(commands::Json(std::string(invoke_key))));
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
