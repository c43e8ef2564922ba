// Where one UTF-8 sequence ends, and whether it is well formed: the single
// decision behind every lossy reading of bytes as text in the host.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnwick::text {

// What takes the place of each ill-formed sequence.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct Utf8Sequence {
  std::size_t length;  // bytes taken: the character, or the ill-formed part to replace
  bool well_formed;
};

// The sequence that starts at bytes[0], a byte of 0x80 or more, with
// available bytes (at least one) to read. An ill-formed one ends before the
// first byte that could not continue it, which is then read afresh: every
// maximal prefix of a valid sequence becomes one U+FFFD, as the Unicode
// standard recommends ("\xE2\x82" then "A" is U+FFFD then "A").
//
// Inline because the SQL bridge's JSON writer calls it for every non-ASCII
// character of every answer.
inline Utf8Sequence utf8_sequence_at(const unsigned char* bytes, std::size_t available) {
  const unsigned char lead = bytes[0];
  std::size_t continuation_bytes;
  // Continuation bytes lie in 80..BF, except right after a lead byte that
  // would otherwise admit overlong forms, surrogates or code points above
  // U+10FFFF.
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
    low = 0x90;  // shorter forms are overlong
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

}  // namespace tarnwick::text
