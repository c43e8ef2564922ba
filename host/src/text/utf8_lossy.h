// Bytes to UTF-8 text, each invalid sequence replaced by U+FFFD.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarnwick::text {

// Every maximal prefix of a valid sequence that cannot be completed becomes
// one replacement character, as the Unicode standard recommends: "\xE2\x82"
// followed by "A" yields U+FFFD then "A".
std::string utf8_lossy(std::span<const std::uint8_t> bytes);
std::string utf8_lossy(std::string_view bytes);

}  // namespace tarnwick::text
