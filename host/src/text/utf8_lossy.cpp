/*
 * Copies ASCII bytes directly and hands each other byte to utf8_sequence_at, which decides how far
 * the character or its ill-formed part reaches.
 */
#include "text/utf8_lossy.h"

#include <cstddef>

#include "text/utf8_sequence.h"

namespace tarnwick::text {

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      text += static_cast<char>(lead);
      ++i;
      continue;
    }
    const Utf8Sequence sequence = utf8_sequence_at(bytes.data() + i, bytes.size() - i);
    if (sequence.well_formed) {
      text.append(reinterpret_cast<const char*>(bytes.data() + i), sequence.length);
    } else {
      text += kReplacementCharacter;
    }
    // length is at least one, so the loop always advances. An ill-formed part stops before the
    // offending byte, so E2 82 41 gives U+FFFD and then A.
    i += sequence.length;
  }
  return text;
}

std::string utf8_lossy(std::string_view bytes) {
  return utf8_lossy(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace tarnwick::text
