// Brotli compression of one file for the asset table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarnwick::asset_packer {

// A raw Brotli stream of bytes at the highest quality. Throws PackError if
// the encoder fails.
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick::asset_packer
