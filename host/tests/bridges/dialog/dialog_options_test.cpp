#include "bridges/dialog/dialog_options.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/arguments.h"

namespace tarnwick::bridges::dialog {
namespace {

using commands::Json;

Json extensions(std::size_t count, std::size_t length = 3) {
  Json list = Json::array();
  for (std::size_t i = 0; i < count; ++i) list.push_back(std::string(length, 'e'));
  return list;
}

Json filters(std::size_t count, std::size_t extension_count = 1) {
  Json list = Json::array();
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back(
        {{"name", "Filter " + std::to_string(i)}, {"extensions", extensions(extension_count)}});
  }
  return list;
}

Json one_filter(std::string name, Json extension_list) {
  return Json::array({Json{{"name", std::move(name)}, {"extensions", std::move(extension_list)}}});
}

struct LimitCase {
  std::string name;
  Json options;
  std::string reason;  // empty: read
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class OpenDialogLimitTest : public ::testing::TestWithParam<LimitCase> {};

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

TEST(ReadQuestionText, ReadsUpToTheLimitAndRefusesPastIt) {
  const std::string at_limit(kMaxQuestionBytes, 'q');
  EXPECT_EQ(read_question_text({{"message", at_limit}}, "confirm"), at_limit);
  try {
    read_question_text({{"message", at_limit + "q"}}, "confirm");
    ADD_FAILURE() << "read";
  } catch (const commands::InvalidArgs& error) {
    EXPECT_STREQ(error.what(),
                 "invalid args `message` for command `confirm`: longer than 4096 bytes");
  }
}

}  // namespace
}  // namespace tarnwick::bridges::dialog
