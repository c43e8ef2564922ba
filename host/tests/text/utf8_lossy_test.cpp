// Request paths and the page are made valid text before use.
#include "text/utf8_lossy.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::text {
namespace {

constexpr const char* kR = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8LossyTest, ReplacesEachMaximalInvalidSubpartOnce) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain /assets/x.js", "plain /assets/x.js"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xE2\x82\x41", std::string(kR) + "A"},  // cut short: one replacement
      {"\xF0\x9F\x98", kR},                     // cut short at the end
      {"\x80", kR},                             // a lone continuation byte
      {"\xFF\xFE", std::string(kR) + kR},
      {"\xC0\x80", std::string(kR) + kR},                    // overlong NUL
      {"\xE0\x80\xAF", std::string(kR) + kR + kR},           // overlong "/"
      {"\xED\xA0\x80", std::string(kR) + kR + kR},           // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", std::string(kR) + kR + kR + kR},  // above U+10FFFF
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},              // U+10FFFF itself
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(utf8_lossy(input), expected) << input;
}

}  // namespace
}  // namespace tarnwick::text
