#include "context/window_icon.h"

#include <cstdint>

namespace tarnwick::context {

// Defined in the source generated from host/resources/tarnwick-icon.rgba.
extern const std::uint8_t kWindowIconPixels[262144];

namespace {
constexpr std::uint32_t kIconSize = 256;
}  // namespace

// Refers to the constant pixels; nothing is copied.
WindowIcon default_window_icon() {
  return WindowIcon{std::span<const std::uint8_t>(kWindowIconPixels), kIconSize, kIconSize};
}

}  // namespace tarnwick::context
