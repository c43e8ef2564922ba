/*
 * Turns any byte string into valid UTF-8. sequence_length checks one sequence against the
 * well-formed byte ranges. first_invalid finds the first byte that starts no valid sequence.
 * utf8_text copies the valid prefix unchanged, then walks the rest one sequence at a time, writing
 * kReplacement for each bad byte.
 */
#include "bridges/sql/utf8_text.h"

#include <cstddef>

namespace tarnwick::bridges::sql {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

// Length of the well-formed sequence at the start of text (Unicode table
// 3-7: no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t sequence_length(std::string_view text) {
  // Bytes are read as unsigned, so that comparisons such as >= 0xC2 hold even where char is
  // signed.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  // 0x80 to 0xC1 are continuation bytes or leads of overlong two-byte forms, and leads above 0xF4
  // would pass U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  if (lead < 0xE0) return text.size() >= 2 && is_continuation(at(1)) ? 2 : 0;
  if (lead < 0xF0) {
    if (text.size() < 3) return 0;
    // The second byte's range narrows: after E0 it must be at least A0 (no overlong form), and
    // after ED at most 9F (no surrogate). So ED A0 80 gives 0.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return is_continuation(at(1), low, high) && is_continuation(at(2)) ? 3 : 0;
  }
  if (text.size() < 4) return 0;
  // After F0 the second byte must be at least 0x90 (no overlong form), and after F4 at most 0x8F
  // (nothing above U+10FFFF).
  const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
  const bool well_formed =
      is_continuation(at(1), low, high) && is_continuation(at(2)) && is_continuation(at(3));
  return well_formed ? 4 : 0;
}

std::size_t first_invalid(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = sequence_length(bytes.substr(i));
    if (length == 0) return i;
    i += length;
  }
  return bytes.size();
}

}  // namespace

std::string utf8_text(std::string_view bytes) {
  std::size_t i = first_invalid(bytes);
  if (i == bytes.size()) return std::string(bytes);
  std::string text(bytes.substr(0, i));
  while (i < bytes.size()) {
    const std::size_t length = sequence_length(bytes.substr(i));
    if (length == 0) {
      text.append(kReplacement);
      // Only the lead byte is skipped, so the bytes after a cut-short sequence are judged again.
      // E2 41 becomes the replacement, then 'A'.
      ++i;
    } else {
      text.append(bytes.substr(i, length));
      i += length;
    }
  }
  return text;
}

}  // namespace tarnwick::bridges::sql
