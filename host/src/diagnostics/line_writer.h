// The one writer of the host's lines on standard error (and on the streams
// that stand in for it in tests). A line may hold whatever the page or the
// system sent: a line break or a terminal control in it would start a line of
// its own or rewrite the terminal, so every control character (C0, DEL, C1)
// is written as "\u" and four hex digits, and a line is cut to
// kLineLimit bytes. Lines come from the main thread and from every worker,
// so each is written whole under one lock. Two lines alone pass it by: the
// stack overflow's, from a signal handler, and the failed allocation's
// (system/allocation_failure.cpp); neither may take a lock or allocate, and
// both hold only the program's own words and numbers.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace tarnwick::diagnostics {

inline constexpr std::size_t kLineLimit = 4096;

// text as it is written, ending in "\n": escaped, and what does not fit in
// kLineLimit bytes left out at the start of a character, with
// "... (N more bytes)" counting what went.
[[nodiscard]] std::string escaped_line(std::string_view text);

// Writes escaped_line(text) to stream and flushes it.
void write_line(std::ostream& stream, std::string_view text);

// write_line on standard error.
void write_error_line(std::string_view text);

}  // namespace tarnwick::diagnostics
