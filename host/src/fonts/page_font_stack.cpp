/*
 * Holds the page's font stack and the CSS generic family names in fixed arrays. is_generic_family
 * is an exact, case-sensitive search of the latter, so "Sans-Serif" is not generic.
 */
#include "fonts/page_font_stack.h"

#include <algorithm>
#include <array>

namespace tarnwick::fonts {

namespace {

constexpr std::array<std::string_view, 7> kPageFontStack = {
    "Inter",    "ui-sans-serif", "system-ui", "-apple-system", "BlinkMacSystemFont",
    "Segoe UI", "sans-serif",
};

constexpr std::array<std::string_view, 5> kGenericFamilies = {
    "sans-serif", "serif", "monospace", "cursive", "fantasy",
};

}  // namespace

std::span<const std::string_view> page_font_stack() { return kPageFontStack; }

bool is_generic_family(std::string_view family) {
  return std::find(kGenericFamilies.begin(), kGenericFamilies.end(), family) !=
         kGenericFamilies.end();
}

}  // namespace tarnwick::fonts
