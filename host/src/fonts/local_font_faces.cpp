#include "fonts/local_font_faces.h"

#include "fonts/page_font_stack.h"

namespace tarnwick::fonts {

namespace {

// A CSS string: quotes and backslashes escaped, and a line break (which
// would end the string) as its code point.
std::string css_string(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted.push_back('\\');
      quoted.push_back(c);
    } else if (c == '\n' || c == '\r' || c == '\f') {
      quoted.append(c == '\n' ? "\\a " : c == '\r' ? "\\d " : "\\c ");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace

std::string local_font_face_rules(std::span<const std::string_view> stack,
                                  std::string_view installed) {
  std::string rules;
  if (installed.empty()) return rules;
  const std::string source = "local(" + css_string(installed) + ")";
  for (std::string_view family : stack) {
    if (family == installed || is_generic_family(family)) break;
    // A face covers every weight and each slant, so that bold and italic
    // text is drawn from the installed family's own bold and italic fonts,
    // never synthesised from a single face.
    for (std::string_view style : {"normal", "italic"}) {
      rules += "@font-face{font-family:" + css_string(family) + ";src:" + source +
               ";font-weight:1 1000;font-style:" + std::string(style) + ";}\n";
    }
  }
  return rules;
}

}  // namespace tarnwick::fonts
