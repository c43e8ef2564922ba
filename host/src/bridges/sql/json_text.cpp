#include "bridges/sql/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace tarnwick::bridges::sql {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr char kHexDigits[] = "0123456789abcdef";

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
      const char escape[] = {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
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

struct Sequence {
  std::size_t length;  // bytes taken: the character, or the ill-formed part to replace
  bool well_formed;
};

// The UTF-8 sequence that starts with a byte of 0x80 or more. An ill-formed
// one ends before the first byte that could not continue it, which is then
// read afresh (Unicode's "maximal subpart" practice, as nlohmann does it).
Sequence utf8_sequence_at(const unsigned char* bytes, std::size_t available) {
  const unsigned char lead = bytes[0];
  std::size_t continuation_bytes;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation_bytes = 1;
  } else if (lead == 0xE0) {
    continuation_bytes = 2;
    low = 0xA0;  // shorter forms are overlong
  } else if (lead == 0xED) {
    continuation_bytes = 2;
    high = 0x9F;  // above are the surrogates
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    continuation_bytes = 2;
  } else if (lead == 0xF0) {
    continuation_bytes = 3;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    continuation_bytes = 3;
  } else if (lead == 0xF4) {
    continuation_bytes = 3;
    high = 0x8F;  // above U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k <= continuation_bytes; ++k) {
    if (k >= available || bytes[k] < low || bytes[k] > high) return {k, false};
    low = 0x80;
    high = 0xBF;
  }
  return {continuation_bytes + 1, true};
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
    const Sequence sequence = utf8_sequence_at(bytes + at, size - at);
    if (sequence.well_formed) {
      at += sequence.length;
      continue;
    }
    out.append(text.data() + copied_up_to, at - copied_up_to);
    out.append(kReplacementCharacter);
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
