/*
 * Builds the page's bridge script by cutting the compiled-in page_bridge.js at its placeholder
 * declarations and writing the run's key, message limit and oversized-message text in their place.
 * It also frames the host's replies in the same protocol, and leaves the reading of messages to
 * commands::read_message in its page form.
 */
#include "web_page/page_bridge_script.h"

namespace tarnwick::web_page {

namespace {

// page_bridge.js, whose placeholder constants take the run's values here.
constexpr std::string_view kScript = {
#include "page_bridge.js.inc"
};

constexpr std::string_view kPlaceholders =
    "  const key = \"\";\n"
    "  const messageLimit = 0;\n"
    "  const messageTooLarge = \"\";\n";
// The static_assert fails the build unless the placeholder block appears exactly once, so the
// splice below can neither miss it nor hit a second copy.
constexpr std::size_t kPlaceholdersAt = kScript.find(kPlaceholders);
static_assert(kPlaceholdersAt != std::string_view::npos &&
                  kScript.find(kPlaceholders, kPlaceholdersAt + 1) == std::string_view::npos,
              "page_bridge.js declares the run's constants once, as page_bridge_script fills them");

void append_constant(std::string& script, std::string_view name, const commands::Json& value) {
  script.append("  const ");
  script.append(name);
  script.append(" = ");
  // Each value goes in as JSON text from dump_lenient, in the same line shape as the placeholder
  // declaration it replaces.
  script.append(commands::dump_lenient(value));
  script.append(";\n");
}

}  // namespace

std::string page_bridge_script(std::string_view invoke_key) {
  std::string script(kScript.substr(0, kPlaceholdersAt));
  append_constant(script, "key", std::string(invoke_key));
  append_constant(script, "messageLimit", commands::kMaxMessageBytes);
  append_constant(script, "messageTooLarge",
                  commands::oversized_message(commands::MessageForm::page).text);
  script.append(kScript.substr(kPlaceholdersAt + kPlaceholders.size()));
  return script;
}

std::variant<commands::IncomingCall, commands::MalformedMessage> read_bridge_message(
    std::string_view text, std::string_view expected_key) {
  return commands::read_message(text, commands::MessageForm::page, expected_key).outcome;
}

std::string bridge_reply_text(const commands::CommandResult& result) {
  // A failure is framed by the error overload: an error "nope" becomes {"err":"nope"}.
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
