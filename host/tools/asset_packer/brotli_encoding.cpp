/*
 * Compresses a whole buffer in one call into a vector sized to the encoder's worst-case bound,
 * then shrinks it to the bytes actually written.
 */
#include "brotli_encoding.h"

#include <brotli/encode.h>

#include "dist_listing.h"

namespace tarnwick::asset_packer {

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t compressed_size = compressed.size();
  // A zero bound means the input size is too large for the encoder to bound, so it is refused like
  // a failed encode.
  if (compressed.empty() ||
      BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                            bytes.size(), bytes.data(), &compressed_size,
                            compressed.data()) != BROTLI_TRUE) {
    throw PackError("Brotli compression failed");
  }
  compressed.resize(compressed_size);
  return compressed;
}

}  // namespace tarnwick::asset_packer
