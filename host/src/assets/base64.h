// Standard Base64 (RFC 4648, section 4) with padding, as content-security
// policy hash sources need it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarnwick::assets {

std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick::assets
