// Letters and spaces as SQL keywords, pragma names and file extensions spell
// them: ASCII only, whatever the C library's locale. The <cctype> functions
// follow the locale that GTK sets from the desktop's language, and under a
// Turkish one 'i' has no single-byte capital, nor 'I' a small letter.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::text {

[[nodiscard]] constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] constexpr bool ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// White space as the C locale has it.
[[nodiscard]] constexpr bool ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[nodiscard]] inline std::string ascii_lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

}  // namespace tarnwick::text
