/*
 * Reads one request line from the stream buffer a byte at a time, so an overlong line is cut short
 * instead of being held whole.
 */
#include "bridge_cli/request_lines.h"

#include <istream>
#include <limits>

namespace tarnwick::testing {

bool read_request_line(std::istream& in, std::string& line, std::size_t limit) {
  line.clear();
  std::streambuf* input = in.rdbuf();
  int c = input->sbumpc();
  if (c == std::char_traits<char>::eof()) {
    in.setstate(std::ios::eofbit);
    return false;
  }
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = input->sbumpc()) {
    // Checked before each push. With limit 4, "abcdefg" keeps "abcde" and the rest of the line is
    // skipped.
    if (line.size() > limit) {
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace tarnwick::testing
