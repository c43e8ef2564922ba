#include "diagnostics/line_writer.h"

#include <algorithm>
#include <iostream>
#include <mutex>

#include "text/hex_digits.h"

namespace tarnwick::diagnostics {

namespace {

constexpr std::size_t kEscapeWidth = 6;

void append_control_escape(std::string& line, unsigned code) {
  line.append("\\u00");
  line.push_back(text::kLowerHexDigits[code >> 4]);
  line.push_back(text::kLowerHexDigits[code & 0xf]);
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string escaped_line(std::string_view raw_line) {
  std::string line;
  line.reserve(std::min(raw_line.size(), kLineLimit) + 1);
  std::size_t taken = 0;
  std::size_t plain_run = 0;  // bytes copied as they are since the last escape
  while (taken < raw_line.size()) {
    const auto byte = static_cast<unsigned char>(raw_line[taken]);
    const bool c0 = byte < 0x20 || byte == 0x7f;
    const bool c1 = byte == 0xc2 && taken + 1 < raw_line.size() &&
                    static_cast<unsigned char>(raw_line[taken + 1]) >= 0x80 &&
                    static_cast<unsigned char>(raw_line[taken + 1]) <= 0x9f;
    const std::size_t width = c0 || c1 ? kEscapeWidth : 1;
    // Stops before an escape would be split; the suffix and the newline are not counted.
    if (line.size() + width > kLineLimit) break;
    if (c0 || c1) {
      append_control_escape(line, c1 ? static_cast<unsigned char>(raw_line[taken + 1]) : byte);
      taken += c1 ? 2 : 1;
      plain_run = 0;
    } else {
      line.push_back(static_cast<char>(byte));
      ++taken;
      ++plain_run;
    }
  }
  if (taken < raw_line.size()) {
    // Back to the start of a character, so the line stays UTF-8.
    while (plain_run > 0 && continues_a_character(raw_line[taken])) {
      --taken;
      --plain_run;
      line.pop_back();
    }
    line.append("... (").append(std::to_string(raw_line.size() - taken)).append(" more bytes)");
  }
  line.push_back('\n');
  return line;
}

void write_line(std::ostream& stream, std::string_view text) {
  const std::string line = escaped_line(text);
  static std::mutex writing;
  // Escaping happens before the lock is taken, so the lock covers only the write and the flush.
  std::lock_guard lock(writing);
  stream.write(line.data(), static_cast<std::streamsize>(line.size()));
  stream.flush();
}

void write_error_line(std::string_view text) { write_line(std::cerr, text); }

}  // namespace tarnwick::diagnostics
