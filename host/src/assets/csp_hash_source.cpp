#include "assets/csp_hash_source.h"

#include "assets/base64.h"
#include "assets/sha256.h"

namespace tarnwick::assets {

std::string sha256_hash_source(std::span<const std::uint8_t> bytes) {
  return "'sha256-" + base64_encode(sha256(bytes)) + "'";
}

}  // namespace tarnwick::assets
