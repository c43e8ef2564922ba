// The page's text font stack, family by family, as the style sheet's body
// rule names it; a test holds it against the embedded sheet.
#pragma once

#include <span>
#include <string_view>

namespace tarnwick::fonts {

// The families in the sheet's order, the generic family last.
std::span<const std::string_view> page_font_stack();

// True for the CSS generic families (sans-serif, serif, monospace, ...),
// which name no font of their own but whatever the system gives for them.
bool is_generic_family(std::string_view family);

}  // namespace tarnwick::fonts
