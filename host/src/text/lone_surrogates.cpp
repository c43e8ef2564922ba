#include "text/lone_surrogates.h"

#include "text/hex_digits.h"

namespace tarnwick::text {

namespace {

constexpr std::size_t kEscapeLength = 6;  // \uXXXX
constexpr std::string_view kReplacementDigits = "fffd";

// The code unit that the escape at text[at] spells, or nothing when no
// \uXXXX escape starts there.
[[nodiscard]] std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
  if (at + kEscapeLength > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
    return std::nullopt;
  }
  unsigned unit = 0;
  for (std::size_t i = 2; i < kEscapeLength; ++i) {
    const int digit = hex_digit_value(text[at + i]);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  return unit;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> replace_lone_surrogate_escapes(std::string_view json_text) {
  std::optional<std::string> repaired;
  // Only what follows a backslash can be an escape, and outside a string a
  // backslash makes the text invalid JSON whatever follows it, so there is
  // no need to tell strings from the rest.
  std::size_t at = json_text.find('\\');
  while (at != std::string_view::npos) {
    std::size_t next = at + 2;
    if (const std::optional<unsigned> unit = escaped_unit(json_text, at)) {
      next = at + kEscapeLength;
      bool lone = is_low_surrogate(*unit);
      if (is_high_surrogate(*unit)) {
        const std::optional<unsigned> following = escaped_unit(json_text, next);
        lone = !following || !is_low_surrogate(*following);
        if (!lone) next += kEscapeLength;
      }
      if (lone) {
        if (!repaired) repaired.emplace(json_text);
        repaired->replace(at + 2, kReplacementDigits.size(), kReplacementDigits);
      }
    }
    at = json_text.find('\\', next);
  }
  return repaired;
}

}  // namespace tarnwick::text
