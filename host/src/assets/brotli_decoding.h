// Decoding of one raw Brotli stream held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarnwick::assets {

// The decoded bytes of stream, or nothing when the stream is corrupt or ends
// early. expected_size only sizes the result's buffer up front. Running out
// of memory, in the decoder or the result, ends the process as every
// allocation does (system/allocation_failure.h).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> brotli_decode(
    std::span<const std::uint8_t> stream, std::size_t expected_size);

}  // namespace tarnwick::assets
