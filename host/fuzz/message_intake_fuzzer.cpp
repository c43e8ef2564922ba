// Any text posted by a page or written on a bridge CLI line, in both forms of
// the one intake. Whatever the intake lets through must be safe for what
// follows it: the arguments and the echoed id are written out again, which
// recurses per nesting level, and a call's arguments are always an object.
// A text longer than the limit is refused for its size and nothing else.
// tools/fuzz adds the seeds at the size limit, 64 MiB each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "commands/message_intake.h"

namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

void check(const tarnwick::commands::ReadMessage& read, tarnwick::commands::MessageForm form,
           std::size_t size) {
  using namespace tarnwick::commands;
  if (form == MessageForm::page && !read.id.is_null()) std::abort();
  if (size > kMaxMessageBytes) {
    const auto* refused = std::get_if<MalformedMessage>(&read.outcome);
    if (!refused || refused->text != oversized_message(form).text || !read.id.is_null()) {
      std::abort();
    }
    return;
  }
  (void)dump_lenient(read.id);
  if (const auto* call = std::get_if<IncomingCall>(&read.outcome)) {
    if (call->invoke_key == kKey && !call->args.is_object()) std::abort();
    (void)dump_lenient(call->args);
  } else if (std::get<MalformedMessage>(read.outcome).text.empty()) {
    std::abort();  // a refusal is answered with its text
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick::commands;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (MessageForm form : {MessageForm::page, MessageForm::request_line}) {
    check(read_message(text, form, kKey), form, size);
  }
  return 0;
}
