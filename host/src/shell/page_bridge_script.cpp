#include "shell/page_bridge_script.h"

namespace tarnwick::shell {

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

// Deeper values are refused before they are parsed: the parser copes, but
// every later serialisation of them (bound values, answers) recurses per
// level and would exhaust a worker thread's stack.
constexpr int kMaxNesting = 256;

bool nests_deeper_than(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::string page_bridge_script(std::string_view invoke_key) {
  std::string script;
  script.reserve(kScriptHead.size() + invoke_key.size() + kScriptTail.size() + 2);
  script.append(kScriptHead);
  script.append(dump_lenient(Json(std::string(invoke_key))));
  script.append(kScriptTail);
  return script;
}

std::variant<IncomingCall, MalformedMessage> read_bridge_message(std::string_view text,
                                                                 std::string_view expected_key) {
  if (nests_deeper_than(text, kMaxNesting)) {
    return MalformedMessage{"invalid ipc message: nested too deeply"};
  }
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return MalformedMessage{"invalid ipc message: not a JSON object"};

  IncomingCall call;
  if (auto key = message.find("key"); key != message.end() && key->is_string()) {
    call.invoke_key = key->get<std::string>();
  }
  auto command = message.find("cmd");
  if (command != message.end() && command->is_string()) call.command = command->get<std::string>();
  if (call.invoke_key != expected_key) return call;

  if (command == message.end() || !command->is_string()) {
    return MalformedMessage{"invalid ipc message: the command is missing or not a string"};
  }
  auto args = message.find("args");
  if (args == message.end() || args->is_null()) return call;
  if (!args->is_object()) {
    return MalformedMessage{"invalid args for command `" + call.command +
                            "`: the arguments are not an object"};
  }
  call.args = std::move(*args);
  return call;
}

std::string bridge_reply_text(const CommandResult& result) {
  if (!result.ok) return bridge_reply_text(result.error);
  std::string text = "{\"ok\":";
  result.append_value_text(text);
  text.push_back('}');
  return text;
}

std::string bridge_reply_text(std::string_view error_text) {
  std::string text = "{\"err\":";
  text.append(dump_lenient(Json(std::string(error_text))));
  text.push_back('}');
  return text;
}

}  // namespace tarnwick::shell
