// Font faces that point the families of a stack that the machine lacks at
// the one it has, so that the web view finds each of them among the page's
// own faces instead of asking fontconfig, once per size and weight, for a
// family that is not there. What the page draws stays the same: the
// installed family, at every weight and slant, as the stack would have
// fallen through to it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tarnwick::fonts {

// CSS text: for every family of the stack before `installed` (the family
// that first_installed_family returned), @font-face rules over
// local(installed) for every weight, upright and italic. Empty when the
// stack's first family is the installed one, or installed is empty.
std::string local_font_face_rules(std::span<const std::string_view> stack,
                                  std::string_view installed);

}  // namespace tarnwick::fonts
