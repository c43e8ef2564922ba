// The one reading of a call that comes from outside the host: the window's
// page posts it, the bridge CLI reads it from a line. Both forms pass the
// same guard and the same checks, so that what one refuses the other cannot
// be crashed by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "commands/command.h"
#include "commands/dispatcher.h"

namespace tarnwick::commands {

// Deeper texts are refused before they are parsed: the parser copes, but
// every later serialisation of the values (bound values, answers, an echoed
// id) recurses per level and would exhaust a thread's stack.
inline constexpr int kMaxMessageNesting = 256;

// Longer texts are refused before anything else is done with them: reading
// one costs memory in proportion to its size (the text, its parsed values,
// the copies bound to a statement). The largest message the interface sends
// is a document or a description being saved, and any value the database
// takes must fit: a value at the SQL bridge's limit written as JSON with
// every byte escaped, six times its size, beside the rest of the call
// (bridges/sql/sql_limits.h holds the two together).
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;

enum class MessageForm {
  // {key, cmd, args, options} from the page; the shell fills in window,
  // web view and origin. Only a message that carries the expected key has
  // its command and arguments examined: one with another key comes back as
  // a call, however malformed, so that the dispatcher drops it unanswered.
  page,
  // {id, cmd, args, window?, webview?, origin?} from a JSON line; there is
  // no key, the call carries the expected one. origin "local" (the default)
  // is the embedded page, any other text a remote address.
  request_line,
};

// A message that could not be read as a call; it is answered with text.
struct MalformedMessage {
  std::string text;
};

struct ReadMessage {
  std::variant<IncomingCall, MalformedMessage> outcome;
  // request_line only: the request's "id" when the text was an object with
  // one, else null; it goes back with the answer, even a refusal.
  Json id;
};

// Parses text once. Never throws for any text. A lone UTF-16 surrogate
// spelt as an escape is read as U+FFFD, the replacement character.
[[nodiscard]] ReadMessage read_message(std::string_view text, MessageForm form,
                                       std::string_view expected_key);

// The refusal of a text longer than kMaxMessageBytes, for a caller that can
// tell so before it holds the text (the window, from the length of the
// page's string; read_message itself returns the same).
[[nodiscard]] MalformedMessage oversized_message(MessageForm form);

}  // namespace tarnwick::commands
