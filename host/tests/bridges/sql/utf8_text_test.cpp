/*
 * Checks that utf8_text passes valid UTF-8, embedded NULs included, through unchanged and turns
 * every byte that cannot start or continue a valid sequence into one replacement character r, so
 * overlong forms, surrogates, values past the Unicode range and cut sequences each give one r per
 * byte.
 */
#include "bridges/sql/utf8_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tarnwick::bridges::sql {
namespace {

struct Utf8Case {
  std::string bytes;
  std::string text;
};

TEST(Utf8TextTest, KeepsValidTextAndReplacesEachStrayByte) {
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<Utf8Case> cases = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xFF", r},
      {"a\xC0\xAF"
       "b",
       "a" + r + r + "b"},                  // overlong "/"
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"x\xE2\x82", "x" + r + r},           // cut short
      {"\xE2\x82\xAC\x80", "\xE2\x82\xAC" + r},
  };
  for (const auto& c : cases) {
    const std::string text = utf8_text(c.bytes);
    // The expected text is printed through JSON so that a failure shows stray bytes readably; the
    // second check needs the result to serialize.
    EXPECT_EQ(text, c.text) << nlohmann::json(c.text).dump();
    EXPECT_NO_THROW(nlohmann::json(text).dump());
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
