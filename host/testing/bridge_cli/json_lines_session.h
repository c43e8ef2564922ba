// The dispatcher, grant and bridges without a window: one JSON request per
// input line, one answer per output line, in request order.
#pragma once

#include <iosfwd>

#include "startup/host_main.h"

namespace tarnwick::testing {

// Reads requests {"id", "cmd", "args", "window"?, "webview"?, "origin"?}
// through the window's intake (commands::MessageForm::request_line) until the
// input ends and writes {"id", "ok"} or {"id", "err"} for each.
// Then tells the bridges that the run has ended, as closing the window does,
// also while the last request is still being answered (which may stop it).
// Returns the exit status.
[[nodiscard]] int run_json_lines(context::AppContext app_context, startup::AppBuilder builder,
                                 std::istream& in, std::ostream& out);

}  // namespace tarnwick::testing
