// SHA-256 (FIPS 180-4), shared by the asset packer and the host so that the
// page's content-security-policy hash is computed by one piece of code.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarnwick::assets {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick::assets
