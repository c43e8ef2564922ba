#include "icon_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarnwick::icon_generator {

namespace {

struct Colour {
  double r, g, b;
};

constexpr Colour kBackground{0x13, 0x18, 0x23};
constexpr Colour kGradientStart{0x25, 0x7F, 0xEE};
constexpr Colour kGradientEnd{0x19, 0xAE, 0xA1};
constexpr Colour kWhite{0xFF, 0xFF, 0xFF};

constexpr double kCentre = kIconSize / 2.0;
constexpr double kRadius = 104.0;

// The initials fill a box 104 wide and 61 high around the centre.
constexpr double kTextWidth = 104.0;
constexpr double kCapHeight = 61.0;
constexpr double kTop = kCentre - kCapHeight / 2;
constexpr double kBottom = kCentre + kCapHeight / 2;
constexpr double kLeft = kCentre - kTextWidth / 2;
constexpr double kRight = kCentre + kTextWidth / 2;

// Each pixel averages a grid of samples, which anti-aliases every edge.
constexpr int kSamplesPerAxis = 16;

// A stroke of a letter: a quadrilateral whose top and bottom edges are
// horizontal, at the cap line and the base line.
struct Stroke {
  double top, bottom;
  double top_left, top_right;
  double bottom_left, bottom_right;

  bool contains(double x, double y) const {
    if (y < top || y > bottom) return false;
    double along = (y - top) / (bottom - top);
    double left = top_left + (bottom_left - top_left) * along;
    double right = top_right + (bottom_right - top_right) * along;
    return x >= left && x <= right;
  }
};

Stroke upright(double left, double right, double top, double bottom) {
  return {top, bottom, left, right, left, right};
}

Stroke slanted(double top_centre, double bottom_centre, double width) {
  return {kTop,
          kBottom,
          top_centre - width / 2,
          top_centre + width / 2,
          bottom_centre - width / 2,
          bottom_centre + width / 2};
}

// "T": a bar over a centred stem. "W": four slanted strokes whose joins at
// the base line and at the middle apex are as wide as a stroke.
std::array<Stroke, 6> initials() {
  constexpr double kBarHeight = 13.0;
  constexpr double kStem = 14.0;
  constexpr double kTWidth = 40.0;
  constexpr double kGap = 3.0;
  constexpr double kWStroke = 12.5;

  const double t_right = kLeft + kTWidth;
  const double t_centre = kLeft + kTWidth / 2;

  const double w_left = t_right + kGap;
  const double outer_left = w_left + kWStroke / 2;
  const double outer_right = kRight - kWStroke / 2;
  const double apex = (outer_left + outer_right) / 2;
  const double first_valley = (outer_left + apex) / 2;
  const double second_valley = (apex + outer_right) / 2;

  return {
      upright(kLeft, t_right, kTop, kTop + kBarHeight),
      upright(t_centre - kStem / 2, t_centre + kStem / 2, kTop, kBottom),
      slanted(outer_left, first_valley, kWStroke),
      slanted(apex, first_valley, kWStroke),
      slanted(apex, second_valley, kWStroke),
      slanted(outer_right, second_valley, kWStroke),
  };
}

// Constant along every line at right angles to the disc's top-left to
// bottom-right diagonal, from the start colour where that diagonal enters the
// disc to the end colour where it leaves.
Colour gradient_at(double x, double y) {
  double along_diagonal = ((x - kCentre) + (y - kCentre)) / std::sqrt(2.0);
  double t = std::clamp((along_diagonal + kRadius) / (2 * kRadius), 0.0, 1.0);
  return {kGradientStart.r + (kGradientEnd.r - kGradientStart.r) * t,
          kGradientStart.g + (kGradientEnd.g - kGradientStart.g) * t,
          kGradientStart.b + (kGradientEnd.b - kGradientStart.b) * t};
}

Colour colour_at(double x, double y, const std::array<Stroke, 6>& letters) {
  double dx = x - kCentre, dy = y - kCentre;
  if (dx * dx + dy * dy > kRadius * kRadius) return kBackground;
  for (const auto& stroke : letters) {
    if (stroke.contains(x, y)) return kWhite;
  }
  return gradient_at(x, y);
}

std::uint8_t channel(double sum) {
  double mean = sum / (kSamplesPerAxis * kSamplesPerAxis);
  return static_cast<std::uint8_t>(std::lround(std::clamp(mean, 0.0, 255.0)));
}

}  // namespace

std::vector<std::uint8_t> draw_icon() {
  const auto letters = initials();
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(kIconSize) * kIconSize * 4);
  for (int row = 0; row < kIconSize; ++row) {
    for (int column = 0; column < kIconSize; ++column) {
      Colour sum{0, 0, 0};
      for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
        for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
          double x = column + (sx + 0.5) / kSamplesPerAxis;
          double y = row + (sy + 0.5) / kSamplesPerAxis;
          Colour c = colour_at(x, y, letters);
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
        }
      }
      pixels.push_back(channel(sum.r));
      pixels.push_back(channel(sum.g));
      pixels.push_back(channel(sum.b));
      pixels.push_back(0xFF);
    }
  }
  return pixels;
}

}  // namespace tarnwick::icon_generator
