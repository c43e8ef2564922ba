/*
 * Picks the first family of a font stack that fontconfig can supply. A named family needs a font
 * listing that finds it; a generic family takes the family of fontconfig's best match after
 * substitution. The unique_ptr deleters free each fontconfig object on every return path.
 */
#include "fonts/installed_family.h"

#include <memory>

#include "fonts/page_font_stack.h"

namespace tarnwick::fonts {

namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

PatternPtr family_pattern(std::string_view family) {
  PatternPtr pattern(FcPatternCreate());
  // A string_view need not end in NUL, so the family is copied into a std::string before its
  // c_str() goes to fontconfig.
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  return pattern;
}

// A listing compares the family as fontconfig compares names (case and
// spaces aside) and applies no alias, so a family counts only when a font
// of that name is there.
bool has_font_of_family(FcConfig* config, std::string_view family) {
  PatternPtr pattern = family_pattern(family);
  ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  FontSetPtr fonts(FcFontList(config, pattern.get(), objects.get()));
  return fonts && fonts->nfont > 0;
}

std::string matched_family(FcConfig* config, std::string_view generic) {
  PatternPtr pattern = family_pattern(generic);
  // Configured and default substitutions fill the pattern before the match, so a generic name such
  // as sans-serif resolves to whatever family the configuration puts first for it.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config, pattern.get(), &result));
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) return {};
  // family points into match, so it is copied into the returned string, which is built before
  // match is destroyed.
  return reinterpret_cast<const char*>(family);
}

}  // namespace

std::string first_installed_family(std::span<const std::string_view> stack, FcConfig* config) {
  for (std::string_view family : stack) {
    if (is_generic_family(family)) {
      std::string matched = matched_family(config, family);
      if (!matched.empty()) return matched;
    } else if (has_font_of_family(config, family)) {
      return std::string(family);
    }
  }
  return {};
}

}  // namespace tarnwick::fonts
