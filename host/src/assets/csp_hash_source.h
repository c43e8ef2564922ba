// The content-security-policy hash source of some bytes: "'sha256-" + the
// Base64 digest + "'", 53 characters. The asset packer writes it for the
// script at build time; the host's tests recompute it from the decoded script.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarnwick::assets {

std::string sha256_hash_source(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick::assets
