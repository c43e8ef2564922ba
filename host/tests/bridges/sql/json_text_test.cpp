// The row writer's JSON text must read exactly as the host's Json writer
// printed the same values before answers were written directly.
#include "bridges/sql/json_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "commands/command.h"
#include "text/hex_digits.h"

namespace tarnwick::bridges::sql {
namespace {

using commands::Json;

// Each helper starts from an empty string, so the result is exactly what the append function
// wrote.
std::string string_text(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string real_text(double value) {
  std::string out;
  append_json_real(out, value);
  return out;
}

// label names the case in the trace, and written is the expected JSON text, quotes included.
struct StringCase {
  const char* label;
  std::string text;
  std::string written;
};

TEST(JsonText, EscapesStringsAndReplacesIllFormedUtf8) {
  const std::vector<StringCase> cases = {
      {"plain", "Amp build", R"("Amp build")"},
      {"empty", "", R"("")"},
      {"quote and reverse solidus", R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
      {"short escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"other controls", std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"delete is not a control to escape", "\x7f", "\"\x7f\""},
      {"solidus stays", "a/b", R"("a/b")"},
      {"two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8\""},
      {"lone continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
      {"latin-1 byte", "caf\xE9", "\"caf\xEF\xBF\xBD\""},
      {"truncated at the end", "ab\xE2\x82", "\"ab\xEF\xBF\xBD\""},
      {"truncated before ASCII", "\xE2\x82z", "\"\xEF\xBF\xBDz\""},
      {"overlong two bytes", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong three bytes", "\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"U+10FFFF itself", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
      {"never a lead byte", "\xFF\xFE", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"bad byte then quote", "\xC3\"", "\"\xEF\xBF\xBD\\\"\""},
  };
  // Each case is checked against its fixed text and against the host's own writer, so the two
  // writers stay identical.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(string_text(c.text), c.written);
    // The cases show that an ill-formed sequence yields one U+FFFD (EF BF BD) per byte it spans.
    // For example, "\xC0\xAF" becomes two replacement characters, while a valid four-byte
    // character passes through unchanged.
    EXPECT_EQ(string_text(c.text), commands::dump_lenient(Json(c.text)));
  }
}

// Each byte becomes two lowercase hex digits, high nibble first, so a failing input can be read
// and replayed. For example, byte 0xC3 gives "c3".
std::string hex_of(std::string_view bytes) {
  std::string hex;
  for (unsigned char byte : bytes) {
    hex.push_back(text::kLowerHexDigits[byte >> 4]);
    hex.push_back(text::kLowerHexDigits[byte & 0xF]);
  }
  return hex;
}

// Byte strings biased towards UTF-8's edges, so that every kind of sequence
// (well-formed, truncated, overlong, out of range) occurs many times.
TEST(JsonText, WritesAnyBytesAsTheJsonWriterDoes) {
  static constexpr unsigned char kEdges[] = {
      0x00, 0x09, 0x1F, 0x22, 0x5C, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
      0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  // The fixed seed draws the same 20000 strings on every run, so a failure reproduces.
  std::mt19937 random(20261216);
  // Lengths run from 0 to 40 inclusive, so the empty string is drawn too.
  std::uniform_int_distribution<std::size_t> length(0, 40);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kEdges) - 1);
  // Mostly plain letters, so that runs of them lie on either side of the edges.
  std::bernoulli_distribution plain(0.7);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(length(random), '\0');
    // Each byte is 'm' with probability 0.7 and otherwise a uniformly picked entry of kEdges.
    for (char& byte : bytes) byte = plain(random) ? 'm' : static_cast<char>(kEdges[pick(random)]);
    // ASSERT stops the loop at the first mismatch and prints the offending bytes as hex.
    ASSERT_EQ(string_text(bytes), commands::dump_lenient(Json(bytes))) << "bytes " << hex_of(bytes);
  }
}

TEST(JsonText, WritesRealsAsTheJsonWriterDoes) {
  // value is the double written; written is both the expected text and the trace label.
  const struct {
    double value;
    const char* written;
  } cases[] = {
      {2.5, "2.5"},
      {3.0, "3.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e-7, "1e-07"},
      {1e21, "1e+21"},
      {123456789012345680.0, "1.2345678901234568e+17"},
      {100.0, "100.0"},
      {1e15, "1e+15"},
      {1e16, "1e+16"},
      {1e-4, "0.0001"},
      {1e-5, "1e-05"},
      // 2^53 and beyond: whole numbers that no longer have a neighbour 1 apart.
      {9007199254740992.0, "9.007199254740992e+15"},
      {9007199254740994.0, "9.007199254740994e+15"},
      {9007199254740996.0 * 3, "2.7021597764222988e+16"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {-DBL_MAX, "-1.7976931348623157e+308"},
      {DBL_MIN, "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // Whole values keep ".0", exponents carry a sign and at least two digits (1e-7 gives "1e-07"),
    // and 1e-4 stays plain while 1e-5 switches to exponent form.
    EXPECT_EQ(real_text(c.value), c.written);
    // Infinities and NaN must come out as null, because JSON has no literal for them.
    EXPECT_EQ(real_text(c.value), Json(c.value).dump());
  }
}

// Integers are written exactly from int64: 9007199254740993 is 2^53 + 1, which a double would
// round, and both ends of the range are checked.
TEST(JsonText, WritesIntegersExactly) {
  for (std::int64_t value :
       {std::int64_t{0}, std::int64_t{-7}, std::int64_t{9007199254740993},
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    std::string out;
    append_json_integer(out, value);
    EXPECT_EQ(out, Json(value).dump());
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
