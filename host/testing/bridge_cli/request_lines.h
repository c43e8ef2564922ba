// The bridge CLI's input, one request per line, read without holding more of
// a line than the intake would read.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace tarnwick::testing {

// Reads the next line of in into line, without its newline; false at the end
// of the input. Of a line longer than limit bytes only the first limit + 1
// are kept, so that the intake refuses it for its size, and the rest is
// skipped without being stored.
[[nodiscard]] bool read_request_line(std::istream& in, std::string& line, std::size_t limit);

}  // namespace tarnwick::testing
