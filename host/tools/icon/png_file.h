// Writes 8-bit RGBA pixels as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace tarnwick::icon_generator {

// Throws std::runtime_error naming the file when it cannot be written. The
// file carries no time stamp, so the same pixels always give the same bytes.
void write_png(const std::filesystem::path& file, std::span<const std::uint8_t> rgba,
               std::uint32_t width, std::uint32_t height);

}  // namespace tarnwick::icon_generator
