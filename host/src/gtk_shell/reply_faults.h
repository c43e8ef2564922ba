// The steps at which answering a page call can fail in the shell, for the
// end-to-end host to force one and see the page's call settle anyway. The
// program forces none.
#pragma once

#include <functional>
#include <string_view>

namespace tarnwick::gtk_shell {

enum class ReplyStep {
  // Writing the answer as the reply's text (a worker, or the main thread).
  answer_text,
  // Handing the text over to the main thread.
  hand_over,
  // Making the text into the script value that the reply carries.
  script_value,
};

// True when the answer to a call of command is to fail at step. Any thread.
using ReplyFault = std::function<bool(std::string_view command, ReplyStep step)>;

}  // namespace tarnwick::gtk_shell
