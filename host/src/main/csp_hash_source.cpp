/*
 * Turns bytes into a Content-Security-Policy hash source: their SHA-256 digest, base64-encoded,
 * quoted after sha256-.
 */
#include "main/csp_hash_source.h"

#include "main/base64.h"
#include "main/sha256.h"

namespace tarnwick::host {

std::string sha256_hash_source(std::span<const std::uint8_t> bytes) {
  return "'sha256-" + base64_encode(sha256(bytes)) + "'";
}

}  // namespace tarnwick::host
