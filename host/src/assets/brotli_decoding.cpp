/*
 * Decodes a Brotli stream by feeding a streaming decoder 4096-byte slices and draining each call's
 * output through a fixed stage into the growing result. The decoder allocates through
 * allocate_or_fail, so a failed allocation never comes back to the caller as an error; only a
 * corrupt or truncated stream yields nothing.
 */
#include "assets/brotli_decoding.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "system/allocation_failure.h"

namespace tarnwick::assets {

namespace {

constexpr std::size_t kStagingSize = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using DecoderPtr = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

// The decoder allocates through malloc, out of reach of the program's
// operator new; running out of memory here must be just as fatal.
void* allocate_or_fail(void* /*opaque*/, std::size_t size) noexcept {
  void* memory = std::malloc(size);
  if (memory == nullptr) system::fail_allocation(size);
  return memory;
}

void release(void* /*opaque*/, void* memory) noexcept { std::free(memory); }

}  // namespace

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream,
                                                       std::size_t expected_size) {
  DecoderPtr decoder(BrotliDecoderCreateInstance(allocate_or_fail, release, nullptr));
  // Only an allocation can fail here, and allocate_or_fail never returns one.
  if (!decoder) std::abort();

  std::vector<std::uint8_t> decoded;
  decoded.reserve(expected_size);
  std::array<std::uint8_t, kStagingSize> input_stage{};
  std::array<std::uint8_t, kStagingSize> output_stage{};
  std::size_t staged_so_far = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input_stage.data();

  for (;;) {
    // Refills only once the decoder has used up the previous slice; a 10000-byte stream goes in as
    // slices of 4096, 4096 and 1808 bytes.
    if (available_in == 0 && staged_so_far < stream.size()) {
      std::size_t count = std::min(kStagingSize, stream.size() - staged_so_far);
      std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(staged_so_far), count,
                  input_stage.begin());
      staged_so_far += count;
      available_in = count;
      next_in = input_stage.data();
    }

    std::size_t available_out = output_stage.size();
    std::uint8_t* next_out = output_stage.data();
    BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Output is kept after every call, because NEEDS_MORE_OUTPUT means the stage filled up and the
    // next pass starts it empty again.
    decoded.insert(decoded.end(), output_stage.data(), next_out);

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes left over after the stream's end are not checked.
        return decoded;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // An empty stream lands here on the first pass: nothing is staged, so the decoder asks for
        // input that does not exist.
        if (staged_so_far == stream.size()) return std::nullopt;  // the stream ends early
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace tarnwick::assets
