// The picture of Tarnwick's window icon, drawn from geometry alone so that
// the result does not depend on the fonts of the machine that draws it.
#pragma once

#include <cstdint>
#include <vector>

namespace tarnwick::icon_generator {

inline constexpr int kIconSize = 256;

// kIconSize x kIconSize pixels, 8-bit RGBA, rows top to bottom, fully opaque:
// a #131823 square, a centred disc with a diagonal gradient from #257FEE
// (top-left) to #19AEA1 (bottom-right), and bold white initials "TW".
std::vector<std::uint8_t> draw_icon();

}  // namespace tarnwick::icon_generator
