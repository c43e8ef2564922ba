#include "text/utf8_lossy.h"

#include <cstddef>

namespace tarnwick::text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      text += static_cast<char>(lead);
      ++i;
      continue;
    }

    // Continuation bytes lie in 80..BF, except right after a lead byte that
    // would otherwise admit overlong forms, surrogates or code points above
    // U+10FFFF.
    std::size_t continuations = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuations = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuations = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      text += kReplacement;
      ++i;
      continue;
    }

    std::size_t end = i + 1;
    std::size_t seen = 0;
    while (seen < continuations && end < bytes.size() && bytes[end] >= low && bytes[end] <= high) {
      ++end;
      ++seen;
      low = 0x80;
      high = 0xBF;
    }
    if (seen == continuations) {
      text.append(reinterpret_cast<const char*>(bytes.data() + i), end - i);
    } else {
      text += kReplacement;
    }
    i = end;
  }
  return text;
}

std::string utf8_lossy(std::string_view bytes) {
  return utf8_lossy(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace tarnwick::text
