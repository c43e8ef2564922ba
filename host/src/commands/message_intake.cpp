/*
 * Reads one incoming message text into an IncomingCall or a refusal, in two forms: page messages
 * carry an invoke key, line messages carry an id and optional labels. Checks run cheapest first:
 * size, nesting depth by a character scan, lone-surrogate repair, parsing, then the fields.
 * ReadMessage's outcome is preset to the refusal of the step being checked, so each early return
 * carries that step's text.
 */
#include "commands/message_intake.h"

#include "text/lone_surrogates.h"

namespace tarnwick::commands {

namespace {

// Counts bracket depth outside strings without parsing. Backslashes are tracked, so an escaped
// quote does not end a string. Closers decrement unchecked, which leaves unbalanced text to the
// parser. With limit 2, "[[[" returns true at the third bracket.
bool nests_deeper_than(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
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

// The refusals, worded as each side has always answered them.
struct Texts {
  std::string_view too_large;
  std::string_view too_deep;
  std::string_view not_json;
  std::string_view not_an_object;
  std::string_view no_command;
};

// The page form answers both "not JSON" and "not an object" with the same text.
constexpr Texts kPageTexts{
    "invalid ipc message: larger than 64 MiB (67108864 bytes)",
    "invalid ipc message: nested too deeply",
    "invalid ipc message: not a JSON object",
    "invalid ipc message: not a JSON object",
    "invalid ipc message: the command is missing or not a string",
};

constexpr Texts kLineTexts{
    "request is larger than 64 MiB (67108864 bytes)",
    "request is nested too deeply",
    "request is not valid JSON",
    "request is not a JSON object",
    "request has no command",
};

// Both refusal sets spell the limit out literally, so this ties them to the constant.
static_assert(kMaxMessageBytes == 67108864, "the refusals name the limit");

const Texts& texts_of(MessageForm form) {
  return form == MessageForm::page ? kPageTexts : kLineTexts;
}

[[nodiscard]] MalformedMessage refusal(std::string_view text) {
  return MalformedMessage{std::string(text)};
}

// A present field that is not a string is refused rather than taken for its default.
[[nodiscard]] std::optional<MalformedMessage> read_label(const Json& request, const char* field,
                                                         std::string& out) {
  auto found = request.find(field);
  if (found == request.end()) return std::nullopt;
  if (!found->is_string()) {
    return MalformedMessage{std::string("request's ") + field + " is not a string"};
  }
  out = found->get<std::string>();
  return std::nullopt;
}

std::variant<IncomingCall, MalformedMessage> read_line_fields(const Json& request,
                                                              IncomingCall call) {
  if (auto problem = read_label(request, "window", call.window_label)) return *problem;
  // The webview label defaults to the window label when not given.
  call.webview_label = call.window_label;
  if (auto problem = read_label(request, "webview", call.webview_label)) return *problem;
  std::string origin = "local";
  if (auto problem = read_label(request, "origin", origin)) return *problem;
  // Any origin other than "local" is taken as a remote page's address.
  if (origin != "local") {
    call.local_origin = false;
    call.origin_url = std::move(origin);
  }
  return call;
}

}  // namespace

MalformedMessage oversized_message(MessageForm form) { return refusal(texts_of(form).too_large); }

ReadMessage read_message(std::string_view text, MessageForm form, std::string_view expected_key) {
  const Texts& texts = texts_of(form);
  ReadMessage read{refusal(texts.too_large), nullptr};
  if (text.size() > kMaxMessageBytes) return read;
  read.outcome = refusal(texts.too_deep);
  if (nests_deeper_than(text, kMaxMessageNesting)) return read;

  // The text is kept as well as it can be rather than refused whole.
  const std::optional<std::string> repaired = text::replace_lone_surrogate_escapes(text);
  // text now views repaired, which lives until this function returns.
  if (repaired) text = *repaired;
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) {
    read.outcome = refusal(texts.not_json);
    return read;
  }
  if (!message.is_object()) {
    read.outcome = refusal(texts.not_an_object);
    return read;
  }

  IncomingCall call;
  auto command = message.find("cmd");
  const bool command_is_text = command != message.end() && command->is_string();
  if (form == MessageForm::page) {
    if (auto key = message.find("key"); key != message.end() && key->is_string()) {
      call.invoke_key = key->get<std::string>();
    }
    if (command_is_text) call.command = command->get<std::string>();
    // A wrong key yields the call itself, not a refusal. This check comes before the command
    // check, so even a message without cmd returns a call, which dispatch then drops and logs.
    if (call.invoke_key != expected_key) {
      read.outcome = std::move(call);
      return read;
    }
  } else {
    // The id, of any JSON type, is taken before any later refusal, so those refusals can still be
    // paired with their request.
    if (auto id = message.find("id"); id != message.end()) read.id = std::move(*id);
    // Line messages carry no key. The expected one is filled in, so dispatch's key comparison
    // passes.
    call.invoke_key = std::string(expected_key);
  }

  if (!command_is_text) {
    read.outcome = refusal(texts.no_command);
    return read;
  }
  call.command = command->get<std::string>();

  auto args = message.find("args");
  // An absent or null args keeps the default empty object.
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object()) {
      read.outcome = MalformedMessage{"invalid args for command `" + call.command +
                                      "`: the arguments are not an object"};
      return read;
    }
    call.args = std::move(*args);
  }

  if (form == MessageForm::page) {
    read.outcome = std::move(call);
  } else {
    // Window, webview and origin are read only in line form; page calls keep the defaults "main",
    // "main" and local.
    read.outcome = read_line_fields(message, std::move(call));
  }
  return read;
}

}  // namespace tarnwick::commands
