// The answer lines of tarnwick-bridge-cli, the program built beside this
// test, with rows that come from the SQL bridge as ready JSON text.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridges/sql/sql_limits.h"
#include "bridges/sql/sql_test_support.h"
#include "commands/message_intake.h"

namespace tarnwick::bridge_cli {
namespace {

std::filesystem::path bridge_cli() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tarnwick-bridge-cli";
}

// Runs the program on requests (one per line) and answers its output lines.
std::vector<std::string> answers_to(const std::vector<std::string>& requests) {
  const bridges::sql::test_support::TemporaryFolder folder;
  const auto input = folder.path() / "requests";
  {
    std::ofstream file(input);
    for (const auto& request : requests) file << request << '\n';
  }
  // The folder comes from mkdtemp and the program's path from the build:
  // neither holds a quote.
  const std::string command = "XDG_DATA_HOME='" + (folder.path() / "data").string() + "' '" +
                              bridge_cli().string() + "' < '" + input.string() + "'";
  std::vector<std::string> lines;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) {
    ADD_FAILURE() << "could not start " << command;
    return lines;
  }
  std::string line;
  for (int c; (c = fgetc(output)) != EOF;) {
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  EXPECT_EQ(pclose(output), 0) << command;
  return lines;
}

TEST(BridgeCliAnswers, CarriesRowsAndErrorsOnePerLine) {
  ASSERT_TRUE(std::filesystem::exists(bridge_cli()))
      << "build tarnwick-bridge-cli beside this test: " << bridge_cli();
  const std::vector<std::string> answers = answers_to({
      R"({"id":1,"cmd":"plugin:sql|load","args":{"db":"sqlite:tarnwick.db"}})",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one request over two lines
      R"({"id":"two","cmd":"plugin:sql|select","args":{"db":"sqlite:tarnwick.db",)"
      R"("query":"SELECT 3.0 AS r, x'0aff' AS b, CAST(x'636166e9' AS TEXT) AS t"}})",
      R"({"id":3,"cmd":"plugin:sql|execute","args":{"db":"sqlite:tarnwick.db",)"
      R"x("query":"CREATE TABLE t (a); INSERT INTO t VALUES (?)","values":[1]}})x",
      R"({"id":4,"cmd":"plugin:sql|select","args":{"db":"sqlite:tarnwick.db","query":"SELEC"}})",
      R"({"id":5,"cmd":"plugin:sql|close","args":{"db":"sqlite:tarnwick.db"}})",
      "not json",
  });
  const std::vector<std::string> expected = {
      R"({"id":1,"ok":"sqlite:tarnwick.db"})",
      "{\"id\":\"two\",\"ok\":[{\"r\":3.0,\"b\":[10,255],\"t\":\"caf\xEF\xBF\xBD\"}]}",
      R"({"id":3,"ok":[1,1]})",
      R"({"id":4,"err":"error returned from database: (code: 1) near \"SELEC\": syntax error"})",
      R"({"id":5,"err":"Command plugin:sql|close not allowed by ACL"})",
      R"({"id":null,"err":"request is not valid JSON"})",
  };
  EXPECT_EQ(answers, expected);
}

// Lines the window's intake refuses for their depth are refused here too,
// whichever field holds the depth, and the program goes on answering.
TEST(BridgeCliAnswers, RefusesDeeplyNestedRequestsAndGoesOn) {
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  const std::string load = R"("cmd":"plugin:sql|load","args":{"db":"sqlite:tarnwick.db"})";
  const std::string select =
      R"("cmd":"plugin:sql|select","args":{"db":"sqlite:tarnwick.db","query":"SELECT ?",)";
  const std::vector<std::string> answers = answers_to({
      "{\"id\":1," + load + "}",
      "{\"id\":" + deep + "," + load + "}",
      "{\"id\":2,\"cmd\":" + deep + "}",
      "{\"id\":3,\"cmd\":\"plugin:sql|select\",\"args\":{\"v\":" + deep + "}}",
      "{\"id\":4," + select + "\"values\":[" + deep + "]}}",
      "{\"id\":5," + load + ",\"window\":" + deep + "}",
      "{\"id\":6," + load + ",\"origin\":" + deep + "}",
      "{\"id\":7," + select + "\"values\":[1]}}",
  });
  const std::string refused = R"({"id":null,"err":"request is nested too deeply"})";
  const std::vector<std::string> expected = {
      R"({"id":1,"ok":"sqlite:tarnwick.db"})", refused, refused, refused, refused, refused, refused,
      R"({"id":7,"ok":[{"?":1.0}]})",
  };
  EXPECT_EQ(answers, expected);
}

// A line is read no further than the intake reads, and the one past the
// limit costs the program no more than that: the next line is answered. A
// line as long as the limit carries a value at the SQL bridge's own limit,
// every byte of it escaped as JSON's longest spelling, and spaces after it.
TEST(BridgeCliAnswers, RefusesALineLongerThanTheLimitAndGoesOn) {
  const std::string head = R"({"id":2,"cmd":"plugin:sql|select","args":{"db":"sqlite:tarnwick.db",)"
                           R"("query":"SELECT length(?) AS n","values":[")";
  std::string value;
  for (std::size_t byte = 0; byte < bridges::sql::kMaxValueBytes; ++byte) value += "\\u0001";
  value += "\"]";
  const std::string tail = "}}";
  const std::size_t limit = commands::kMaxMessageBytes;
  ASSERT_GE(limit, head.size() + value.size() + tail.size());
  const auto line_of = [&](std::size_t size) {
    return head + value + std::string(size - head.size() - value.size() - tail.size(), ' ') + tail;
  };
  const std::vector<std::string> answers = answers_to({
      R"({"id":1,"cmd":"plugin:sql|load","args":{"db":"sqlite:tarnwick.db"}})",
      line_of(limit),
      line_of(limit + 1),
      line_of(3 * limit),
      R"({"id":3,"cmd":"plugin:sql|select","args":{"db":"sqlite:tarnwick.db","query":"SELECT 1 AS one"}})",
  });
  const std::string refused =
      R"x({"id":null,"err":"request is larger than 64 MiB (67108864 bytes)"})x";
  const std::vector<std::string> expected = {
      R"({"id":1,"ok":"sqlite:tarnwick.db"})",
      R"({"id":2,"ok":[{"n":)" + std::to_string(bridges::sql::kMaxValueBytes) + "}]}",
      refused,
      refused,
      R"({"id":3,"ok":[{"one":1}]})",
  };
  EXPECT_EQ(answers, expected);
}

}  // namespace
}  // namespace tarnwick::bridge_cli
