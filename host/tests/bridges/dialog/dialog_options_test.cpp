/*
 * Tests the argument readers read_open_dialog_options and read_question_text directly, without a
 * bridge or backend. A parameterized table walks each size limit on open-dialog options: one case
 * at the limit must read, and one past it must throw InvalidArgs whose text names the limit
 * together with the count or the position that broke it. A second table checks how a question
 * longer than kMaxQuestionBytes is cut at a UTF-8 character boundary and ended with an ellipsis,
 * and a last test checks the refusals for a missing or non-string message.
 */
#include "bridges/dialog/dialog_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "commands/arguments.h"

namespace tarnwick::bridges::dialog {
namespace {

using commands::Json;

// count strings of length 'e' characters, three by default.
Json extensions(std::size_t count, std::size_t length = 3) {
  Json list = Json::array();
  for (std::size_t i = 0; i < count; ++i) list.push_back(std::string(length, 'e'));
  return list;
}

// Every filter is named "Filter i" and has extension_count extensions, so only the count under
// test can break a limit.
Json filters(std::size_t count, std::size_t extension_count = 1) {
  Json list = Json::array();
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back(
        {{"name", "Filter " + std::to_string(i)}, {"extensions", extensions(extension_count)}});
  }
  return list;
}

// Used for multi-byte pieces, where the result's byte length is the piece's length times times.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text.append(piece);
  return text;
}

// A single filter, so a case varies just its name or its extension list, and an error names it as
// filter 0.
Json one_filter(std::string name, Json extension_list) {
  return Json::array({Json{{"name", std::move(name)}, {"extensions", std::move(extension_list)}}});
}

struct LimitCase {
  std::string name;
  Json options;
  // The text after the "invalid args" prefix that the refusal must carry.
  std::string reason;  // empty: read
};

// gtest prints a parameter through PrintTo, so a failure names the case instead of dumping its
// options.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class OpenDialogLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Only InvalidArgs is caught, so any other exception fails the test, and a read that returns where
// it should throw is marked by ADD_FAILURE.
TEST_P(OpenDialogLimitTest, ReadsUpToEachLimitAndRefusesPastItNamingIt) {
  const LimitCase& c = GetParam();
  if (c.reason.empty()) {
    EXPECT_NO_THROW(read_open_dialog_options(c.options, "open"));
    return;
  }
  try {
    read_open_dialog_options(c.options, "open");
    ADD_FAILURE() << "read";
  } catch (const commands::InvalidArgs& error) {
    EXPECT_EQ(error.what(), "invalid args `options` for command `open`: " + c.reason);
  }
}

// The refusals show the limits: 32 filters, 64 extensions per filter, 256 bytes for a name, an
// extension or a title, and 4096 bytes for defaultPath; 10000 filters are reported with their true
// count, the long extension sits at index 1 to show positions count from 0, and "/" plus limit - 1
// bytes is a path exactly at the limit.
INSTANTIATE_TEST_SUITE_P(
    Options, OpenDialogLimitTest,
    ::testing::Values(
        LimitCase{"FiltersAtTheLimit", {{"filters", filters(kMaxFilters)}}, ""},
        LimitCase{"OneFilterTooMany",
                  {{"filters", filters(kMaxFilters + 1)}},
                  "more than 32 filters (33)"},
        LimitCase{"TenThousandFilters",
                  {{"filters", filters(10000, 10)}},
                  "more than 32 filters (10000)"},
        LimitCase{"ExtensionsAtTheLimit", {{"filters", filters(2, kMaxExtensionsPerFilter)}}, ""},
        LimitCase{"OneExtensionTooMany",
                  {{"filters", one_filter("Images", extensions(kMaxExtensionsPerFilter + 1))}},
                  "filter 0 has more than 64 extensions (65)"},
        LimitCase{"NameAtTheLimit",
                  {{"filters", one_filter(std::string(kMaxLabelBytes, 'n'), extensions(1))}},
                  ""},
        LimitCase{"NameTooLong",
                  {{"filters", one_filter(std::string(kMaxLabelBytes + 1, 'n'), extensions(1))}},
                  "filter 0's name is longer than 256 bytes"},
        LimitCase{"ExtensionAtTheLimit",
                  {{"filters", one_filter("Images", extensions(2, kMaxLabelBytes))}},
                  ""},
        LimitCase{"ExtensionTooLong",
                  {{"filters", one_filter("Images", Json::array({"png", std::string(257, 'e')}))}},
                  "filter 0's extension 1 is longer than 256 bytes"},
        LimitCase{"TitleAtTheLimit", {{"title", std::string(kMaxLabelBytes, 't')}}, ""},
        LimitCase{"TitleTooLong",
                  {{"title", std::string(kMaxLabelBytes + 1, 't')}},
                  "`title` is longer than 256 bytes"},
        LimitCase{"DefaultPathAtTheLimit",
                  {{"defaultPath", "/" + std::string(kMaxDefaultPathBytes - 1, 'p')}},
                  ""},
        LimitCase{"DefaultPathTooLong",
                  {{"defaultPath", "/" + std::string(kMaxDefaultPathBytes, 'p')}},
                  "`defaultPath` is longer than 4096 bytes"}),
    [](const auto& info) { return info.param.name; });

struct QuestionCase {
  std::string name;
  std::string message;
  // The text the reader must return.
  std::string shown;
};

class ReadQuestionTextTest : public ::testing::TestWithParam<QuestionCase> {};

// Besides the exact text, every result must fit within kMaxQuestionBytes.
TEST_P(ReadQuestionTextTest, ShowsTheQuestionWholeOrCutAtACharacter) {
  const QuestionCase& c = GetParam();
  const std::string shown = read_question_text({{"message", c.message}}, "confirm");
  EXPECT_EQ(shown, c.shown);
  EXPECT_LE(shown.size(), kMaxQuestionBytes);
}

// Room for the text of a cut question: the limit less the ellipsis's three bytes.
constexpr std::size_t kKept = kMaxQuestionBytes - 3;

// A character is kept only if it ends within kKept bytes: an é starting at kKept - 1 would end at
// kKept + 1 and goes, one starting at kKept - 2 ends at kKept and stays; 1023 emoji are 4092 bytes
// and fit, a 1024th would not; a question exactly at the limit, even ending in an emoji, is not
// cut.
INSTANTIATE_TEST_SUITE_P(
    Questions, ReadQuestionTextTest,
    ::testing::Values(QuestionCase{"Short", "Delete Amp?", "Delete Amp?"},
                      QuestionCase{"Empty", "", ""},
                      QuestionCase{"AtTheLimit", std::string(kMaxQuestionBytes, 'q'),
                                   std::string(kMaxQuestionBytes, 'q')},
                      QuestionCase{"AtTheLimitEndingInAnEmoji",
                                   std::string(kMaxQuestionBytes - 4, 'q') + "\U0001F3B8",
                                   std::string(kMaxQuestionBytes - 4, 'q') + "\U0001F3B8"},
                      QuestionCase{"OneBytePast", std::string(kMaxQuestionBytes + 1, 'q'),
                                   std::string(kKept, 'q') + "\u2026"},
                      // "é" is two bytes: the one that would end after the kept bytes goes whole.
                      QuestionCase{"TwoByteCharacterAtTheCut",
                                   std::string(kKept - 1, 'q') + "\u00e9\u00e9" + "tail",
                                   std::string(kKept - 1, 'q') + "\u2026"},
                      QuestionCase{"TwoByteCharacterEndingAtTheCut",
                                   std::string(kKept - 2, 'q') + "\u00e9" + std::string(10, 'q'),
                                   std::string(kKept - 2, 'q') + "\u00e9\u2026"},
                      QuestionCase{"ThreeByteCharacterAtTheCut",
                                   std::string(kKept - 2, 'q') + "\u6f22" + std::string(10, 'q'),
                                   std::string(kKept - 2, 'q') + "\u2026"},
                      QuestionCase{
                          "EmojiAtTheCut",
                          std::string(kKept - 1, 'q') + "\U0001F3B8" + std::string(10, 'q'),
                          std::string(kKept - 1, 'q') + "\u2026"},
                      QuestionCase{"OnlyEmoji", repeated("\U0001F3B8", 2000),
                                   repeated("\U0001F3B8", 1023) + "\u2026"},
                      QuestionCase{"TenMegabytes", "Delete " + std::string(10'000'000, 'q') + "?",
                                   "Delete " + std::string(kKept - 7, 'q') + "\u2026"}),
    [](const auto& info) { return info.param.name; });

// Null is refused like an integer, not read as empty text.
TEST(ReadQuestionText, RefusesWhatIsNoText) {
  const std::pair<Json, std::string> cases[] = {
      {Json::object(),
       "invalid args `message` for command `confirm`: command confirm missing required key "
       "message"},
      {{{"message", 42}},
       "invalid args `message` for command `confirm`: invalid type: integer `42`, expected a "
       "string"},
      {{{"message", nullptr}},
       "invalid args `message` for command `confirm`: invalid type: null, expected a string"},
  };
  // A read that returns marks the case as failed; only InvalidArgs is caught.
  for (const auto& [args, refusal] : cases) {
    try {
      (void)read_question_text(args, "confirm");
      ADD_FAILURE() << args.dump();
    } catch (const commands::InvalidArgs& error) {
      EXPECT_EQ(error.what(), refusal);
    }
  }
}

}  // namespace
}  // namespace tarnwick::bridges::dialog
