/*
 * Checks local_font_face_rules, which writes @font-face rules pointing families of a font stack at
 * the installed family through local(). faces_of builds the expected pair of rules per family, one
 * normal and one italic, each covering weights 1 to 1000. Only the families before the installed
 * one get rules. No rules come out when the first family is installed or when nothing is.
 */
#include "fonts/local_font_faces.h"

#include <gtest/gtest.h>

#include <array>

#include "fonts/page_font_stack.h"

namespace tarnwick::fonts {
namespace {

std::string faces_of(std::string_view family, std::string_view source) {
  std::string faces;
  // Two rules per family, one for each style.
  for (std::string_view style : {"normal", "italic"}) {
    faces += "@font-face{font-family:" + std::string(family) + ";src:local(" + std::string(source) +
             ");font-weight:1 1000;font-style:" + std::string(style) + ";}\n";
  }
  return faces;
}

TEST(LocalFontFacesTest, PointEveryFamilyBeforeTheInstalledOneAtIt) {
  EXPECT_EQ(local_font_face_rules(page_font_stack(), "DejaVu Sans"),
            faces_of("\"Inter\"", "\"DejaVu Sans\"") +
                faces_of("\"ui-sans-serif\"", "\"DejaVu Sans\"") +
                faces_of("\"system-ui\"", "\"DejaVu Sans\"") +
                faces_of("\"-apple-system\"", "\"DejaVu Sans\"") +
                faces_of("\"BlinkMacSystemFont\"", "\"DejaVu Sans\"") +
                faces_of("\"Segoe UI\"", "\"DejaVu Sans\""));
  // With BlinkMacSystemFont installed, only the four families ahead of it in the stack get rules;
  // Segoe UI after it gets none.
  EXPECT_EQ(local_font_face_rules(page_font_stack(), "BlinkMacSystemFont"),
            faces_of("\"Inter\"", "\"BlinkMacSystemFont\"") +
                faces_of("\"ui-sans-serif\"", "\"BlinkMacSystemFont\"") +
                faces_of("\"system-ui\"", "\"BlinkMacSystemFont\"") +
                faces_of("\"-apple-system\"", "\"BlinkMacSystemFont\""));
}

TEST(LocalFontFacesTest, AreNoneWhenTheFirstFamilyIsInstalledOrNothingIs) {
  EXPECT_EQ(local_font_face_rules(page_font_stack(), "Inter"), "");
  EXPECT_EQ(local_font_face_rules(page_font_stack(), ""), "");
}

TEST(LocalFontFacesTest, QuoteWhatAFamilyNameHoldsAsCssStrings) {
  // A quote or backslash in a family name is escaped with a backslash. A newline becomes the CSS
  // escape \a, followed by a space that ends the hex escape.
  const std::array<std::string_view, 2> stack = {"A \"quoted\" \\ family", "sans-serif"};
  EXPECT_EQ(local_font_face_rules(stack, "Odd\nName"),
            faces_of(R"("A \"quoted\" \\ family")", R"("Odd\a Name")"));
}

}  // namespace
}  // namespace tarnwick::fonts
