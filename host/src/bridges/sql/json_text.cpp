#include "bridges/sql/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "text/hex_digits.h"
#include "text/utf8_sequence.h"

// append_json_real calls nlohmann::detail::to_chars, an internal of the
// library with no promise of staying put: a new release may move, rename or
// change it, and answers would then read differently from the Json writer's.
// The tests compare the two for awkward values; check them again, then move
// this pin, when the library is upgraded.
static_assert(NLOHMANN_JSON_VERSION_MAJOR == 3 && NLOHMANN_JSON_VERSION_MINOR == 11,
              "json_text.cpp was checked against nlohmann/json 3.11's to_chars");

namespace tarnwick::bridges::sql {

namespace {

void append_escaped(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"':
      out.append("\\\"");
      return;
    case '\\':
      out.append("\\\\");
      return;
    case '\b':
      out.append("\\b");
      return;
    case '\t':
      out.append("\\t");
      return;
    case '\n':
      out.append("\\n");
      return;
    case '\f':
      out.append("\\f");
      return;
    case '\r':
      out.append("\\r");
      return;
    default: {
      const char escape[] = {
          '\\', 'u', '0', '0', text::kLowerHexDigits[byte >> 4], text::kLowerHexDigits[byte & 0xF]};
      out.append(escape, sizeof escape);
      return;
    }
  }
}

bool needs_escape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

// Whether any of the eight bytes of word is one to look at: below 0x20, a
// quotation mark, a reverse solidus, or 0x80 and above. Most text is plain
// ASCII, and this lets it pass eight bytes at a time.
bool any_special(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto has_zero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
  return ((word & kHighs) | below_space | has_zero(word ^ (kOnes * '"')) |
          has_zero(word ^ (kOnes * '\\'))) != 0;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  out.push_back('"');
  std::size_t copied_up_to = 0;
  std::size_t at = 0;
  while (at < size) {
    if (size - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      if (!any_special(word)) {
        at += 8;
        continue;
      }
    }
    const unsigned char byte = bytes[at];
    if (byte < 0x80) {
      if (!needs_escape(byte)) {
        ++at;
        continue;
      }
      out.append(text.data() + copied_up_to, at - copied_up_to);
      append_escaped(out, byte);
      copied_up_to = ++at;
      continue;
    }
    const text::Utf8Sequence sequence = text::utf8_sequence_at(bytes + at, size - at);
    if (sequence.well_formed) {
      at += sequence.length;
      continue;
    }
    out.append(text.data() + copied_up_to, at - copied_up_to);
    out.append(text::kReplacementCharacter);
    copied_up_to = at += sequence.length;
  }
  out.append(text.data() + copied_up_to, size - copied_up_to);
  out.push_back('"');
}

void append_json_integer(std::string& out, std::int64_t value) {
  std::array<char, 24> digits;
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), written.ptr);
}

void append_json_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  // nlohmann's own conversion, the one its dump uses: another shortest form
  // (std::to_chars) may choose a different last digit, and answers would
  // change with the way they were written.
  std::array<char, 64> digits;
  char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), end);
}

}  // namespace tarnwick::bridges::sql
