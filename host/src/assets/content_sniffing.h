// Recognising a file's type from its first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarnwick::assets {

// How many leading bytes sniff_content_type looks at, at most.
inline constexpr std::size_t kSniffLength = 8192;

// The media type that the bytes' signature shows (images, fonts, PDF, MP4,
// HTML and XML markup), or nothing. Never returns plain text: text without a
// signature is left to the file name.
[[nodiscard]] std::optional<std::string_view> sniff_content_type(
    std::span<const std::uint8_t> bytes);

}  // namespace tarnwick::assets
