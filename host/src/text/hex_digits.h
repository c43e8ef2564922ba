// Hexadecimal digits, both ways: the host writes them in escapes and keys
// and reads them in percent-encoded paths.
#pragma once

#include <string_view>

namespace tarnwick::text {

// Indexed by a value 0..15.
inline constexpr std::string_view kLowerHexDigits = "0123456789abcdef";
inline constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// The value of a hex digit of either case, or -1 for any other character.
[[nodiscard]] constexpr int hex_digit_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace tarnwick::text
