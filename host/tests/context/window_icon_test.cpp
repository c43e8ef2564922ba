/*
 * Checks the built-in window icon from default_window_icon. It must be a 256 by 256 RGBA image
 * whose pixel storage is shared across calls, with every pixel opaque and the background colour at
 * the corners. It must also have a disc shaded along the main diagonal and a white block of
 * initials near the centre. Every check reads pixels through the pixel helper, which indexes
 * row-major, four bytes per pixel.
 */
#include "context/window_icon.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarnwick::context {
namespace {

// Channels are held as int so failure messages print numbers rather than characters, and sums such
// as g + 60 are compared without byte wrap-around.
struct Rgba {
  int r, g, b, a;
};

Rgba pixel(const WindowIcon& icon, std::uint32_t x, std::uint32_t y) {
  // Row-major offset with four bytes per pixel: pixel (1, 2) of a 256-wide icon starts at (2 * 256
  // + 1) * 4 = 2052. There is no bounds check, so x and y must be below width and height.
  const std::uint8_t* p = icon.rgba.data() + (std::size_t{y} * icon.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(WindowIcon, IsA256SquareOfRgbaThatIsNeverCopied) {
  const WindowIcon icon = default_window_icon();
  EXPECT_EQ(icon.width, 256u);
  EXPECT_EQ(icon.height, 256u);
  EXPECT_EQ(icon.rgba.size(), 256u * 256u * 4u);
  // Equal data pointers from two separate calls show that rgba refers to one shared buffer rather
  // than a fresh copy per call.
  EXPECT_EQ(default_window_icon().rgba.data(), icon.rgba.data());
}

TEST(WindowIcon, EveryPixelIsOpaque) {
  const WindowIcon icon = default_window_icon();
  // Starting at index 3 and stepping by 4 visits only alpha bytes. ASSERT stops at the first bad
  // pixel instead of printing up to 65536 failures.
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) {
    ASSERT_EQ(icon.rgba[i], 0xFF) << "pixel " << i / 4;
  }
}

TEST(WindowIcon, CornersShowTheBackground) {
  const WindowIcon icon = default_window_icon();
  // The point (20, 128) lies on the left edge's midline, outside a disc of radius 104 around 128,
  // which starts at x = 24.
  for (auto [x, y] : {std::pair{0u, 0u}, {255u, 0u}, {0u, 255u}, {255u, 255u}, {20u, 128u}}) {
    Rgba p = pixel(icon, x, y);
    EXPECT_EQ(p.r, 0x13) << x << "," << y;
    EXPECT_EQ(p.g, 0x18) << x << "," << y;
    EXPECT_EQ(p.b, 0x23) << x << "," << y;
  }
}

TEST(WindowIcon, DiscRunsFromBlueAtTopLeftToTealAtBottomRight) {
  const WindowIcon icon = default_window_icon();
  // Inside the disc near its edge on the diagonal (radius 104 around 128).
  Rgba top_left = pixel(icon, 62, 62);
  Rgba bottom_right = pixel(icon, 193, 193);
  EXPECT_GT(top_left.b, 0xD0);
  EXPECT_GT(top_left.b, top_left.g + 60);
  EXPECT_LT(top_left.r, 0x40);
  EXPECT_LT(bottom_right.b, 0xB8);
  EXPECT_GT(bottom_right.g, 0x9C);
  EXPECT_GT(bottom_right.g, bottom_right.r + 100);
  EXPECT_LT(bottom_right.b - bottom_right.g, 20);

  // Constant along lines at right angles to the diagonal.
  Rgba off_a = pixel(icon, 60, 140), off_b = pixel(icon, 140, 60);
  // Both points have x + y = 200, so they lie on one line at right angles to the diagonal and must
  // match within 1.
  EXPECT_NEAR(off_a.g, off_b.g, 1);
  EXPECT_NEAR(off_a.b, off_b.b, 1);
}

TEST(WindowIcon, InitialsAreWhiteInTheMiddle) {
  const WindowIcon icon = default_window_icon();
  int white = 0;
  std::uint32_t left = 256, right = 0, top = 256, bottom = 0;
  for (std::uint32_t y = 0; y < 256; ++y) {
    for (std::uint32_t x = 0; x < 256; ++x) {
      Rgba p = pixel(icon, x, y);
      // Only pure white counts, so blended edge pixels of the letters are left out of the bounds.
      if (p.r != 0xFF || p.g != 0xFF || p.b != 0xFF) continue;
      ++white;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  EXPECT_GT(white, 1500);
  // About 104 by 61 pixels, around the centre.
  EXPECT_NEAR(static_cast<int>(right - left + 1), 104, 4);
  EXPECT_NEAR(static_cast<int>(bottom - top + 1), 61, 4);
  // NOLINTBEGIN(bugprone-integer-division): the centre pixel's whole index
  EXPECT_NEAR(static_cast<int>(left + right + 1) / 2, 128, 2);
  EXPECT_NEAR(static_cast<int>(top + bottom + 1) / 2, 128, 2);
  // NOLINTEND(bugprone-integer-division)
}

}  // namespace
}  // namespace tarnwick::context
