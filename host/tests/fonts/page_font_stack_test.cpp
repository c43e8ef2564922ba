/*
 * Keeps page_font_stack in step with the page's style sheet. It reads interface/src/style.css from
 * the source tree and takes the font-family list of the first body rule, trimmed and unquoted. It
 * then compares that list item for item with the stack, whose last entry must be a generic family.
 */
#include "fonts/page_font_stack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tarnwick::fonts {
namespace {

// This file lives in host/tests/fonts/ of the source tree.
std::string style_sheet() {
  // Four parent_path steps climb from this file through fonts, tests and host to the tree's root.
  const auto root =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  std::ifstream in(root / "interface" / "src" / "style.css");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \n\t");
  // Text that is empty or all blanks yields an empty string.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \n\t");
  return std::string(text.substr(first, last - first + 1));
}

// The families of the first body rule's font-family, unquoted.
std::vector<std::string> body_font_families(const std::string& sheet) {
  // The rule must start a line and be written exactly "body {". If it is absent, find from npos
  // also gives npos, which the check below catches.
  const auto body = sheet.find("\nbody {");
  const auto start = sheet.find("font-family:", body);
  const auto end = sheet.find(';', start);
  if (body == std::string::npos || start == std::string::npos || end == std::string::npos)
    return {};
  std::vector<std::string> families;
  // 12 is the length of "font-family:", so the list starts right after the colon and stops before
  // the semicolon.
  std::stringstream list(sheet.substr(start + 12, end - start - 12));
  for (std::string family; std::getline(list, family, ',');) {
    family = trimmed(family);
    // A leading quote drops the first and last characters, assuming the name ends in a matching
    // quote.
    if (family.size() >= 2 && family.front() == '"') family = family.substr(1, family.size() - 2);
    families.push_back(family);
  }
  return families;
}

TEST(PageFontStackTest, IsTheStyleSheetsBodyFontFamily) {
  const std::vector<std::string> sheet_families = body_font_families(style_sheet());
  // An empty list means the body rule or its font-family was not found, so the comparison would
  // prove nothing.
  ASSERT_FALSE(sheet_families.empty());
  const auto stack = page_font_stack();
  EXPECT_EQ(sheet_families, std::vector<std::string>(stack.begin(), stack.end()));
  EXPECT_TRUE(is_generic_family(stack.back()));
}

}  // namespace
}  // namespace tarnwick::fonts
