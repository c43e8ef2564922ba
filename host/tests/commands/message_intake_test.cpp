/*
 * Exercises read_message, which turns one text into either an IncomingCall or a MalformedMessage.
 * It reads two forms: the page form, whose object carries the key, and the request_line form,
 * which carries id, cmd, args and window, webview and origin labels and takes its invoke key from
 * the caller. Texts nested past the depth limit or longer than kMaxMessageBytes are refused before
 * their fields are read, so no id comes back. Other refusals of a line keep the id. Lone UTF-16
 * surrogate escapes read as the replacement character in either form.
 */
#include "commands/message_intake.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

namespace tarnwick::commands {
namespace {

// Thirty-two hex digits, the shape of a generated invoke key. Page texts embed it, and every text
// is read with it.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

// nested_arrays(3) is "[[[]]]": depth opening brackets, then as many closing ones.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Deep enough to overrun any thread's stack once written out again.
const std::string kDeep = nested_arrays(50000);

struct DeepCase {
  std::string field;
  std::string page_text;
  std::string line_text;
};

// Names each case by its field so gtest does not print the 100,000-byte texts.
void PrintTo(const DeepCase& c, std::ostream* out) { *out << c.field; }

class DeepMessageTest : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepMessageTest, IsRefusedUnreadInBothForms) {
  const DeepCase& c = GetParam();
  ReadMessage page = read_message(c.page_text, MessageForm::page, kKey);
  ASSERT_TRUE(std::holds_alternative<MalformedMessage>(page.outcome));
  EXPECT_EQ(std::get<MalformedMessage>(page.outcome).text,
            "invalid ipc message: nested too deeply");

  ReadMessage line = read_message(c.line_text, MessageForm::request_line, kKey);
  ASSERT_TRUE(std::holds_alternative<MalformedMessage>(line.outcome));
  // Each form words the refusal its own way. The line yields a null id because its text is never
  // read.
  EXPECT_EQ(std::get<MalformedMessage>(line.outcome).text, "request is nested too deeply");
  EXPECT_TRUE(line.id.is_null());
}

// The named field is appended after the fixed ones, so for key, cmd and args the object names that
// field twice. The depth refusal does not depend on which copy a reader would keep.
std::string page_with(const std::string& field, const std::string& value) {
  std::string text = "{\"key\":\"" + std::string(kKey) + "\",\"cmd\":\"plugin:sql|select\"";
  if (field != "cmd") text += ",\"args\":{\"db\":\"sqlite:t.db\",\"query\":\"select ?\"}";
  return text + ",\"" + field + "\":" + value + "}";
}

// Only id and cmd are written by default, and each is left out when it is the field under test, so
// no name is repeated.
std::string line_with(const std::string& field, const std::string& value) {
  std::string text = "{";
  if (field != "id") text += "\"id\":1,";
  if (field != "cmd") text += "\"cmd\":\"plugin:sql|select\",";
  return text + "\"" + field + "\":" + value + "}";
}

// Places value as the single element of a values array inside sql-style args.
std::string values_of(const std::string& value) {
  return "{\"db\":\"sqlite:t.db\",\"query\":\"select ?\",\"values\":[" + value + "]}";
}

// In the last row, 254 arrays inside values, args and the request make 257 levels, one past the
// 256 that TakesValuesAsDeepAsTheLimit accepts.
INSTANTIATE_TEST_SUITE_P(
    EveryField, DeepMessageTest,
    ::testing::Values(DeepCase{"id", page_with("id", kDeep), line_with("id", kDeep)},
                      DeepCase{"cmd", page_with("cmd", kDeep), line_with("cmd", kDeep)},
                      DeepCase{"args", page_with("args", "{\"v\":" + kDeep + "}"),
                               line_with("args", "{\"v\":" + kDeep + "}")},
                      DeepCase{"values", page_with("args", values_of(kDeep)),
                               line_with("args", values_of(kDeep))},
                      DeepCase{"window", page_with("options", kDeep), line_with("window", kDeep)},
                      DeepCase{"origin", page_with("key", kDeep), line_with("origin", kDeep)},
                      // Just past the limit counts, exactly at it does not (below).
                      DeepCase{"justPastTheLimit", page_with("args", values_of(nested_arrays(254))),
                               line_with("args", values_of(nested_arrays(254)))}),
    [](const auto& info) { return info.param.field; });

// 253 arrays plus those three levels make 256, the deepest text that is still read.
TEST(ReadMessage, TakesValuesAsDeepAsTheLimit) {
  // The request, its arguments and the values list make three levels.
  const std::string text = line_with("args", values_of(nested_arrays(253)));
  ReadMessage read = read_message(text, MessageForm::request_line, kKey);
  ASSERT_TRUE(std::holds_alternative<IncomingCall>(read.outcome));
}

// id is what read_message must report. It is null when the text is not JSON, is not an object, or
// has no id.
struct LineCase {
  std::string name;
  std::string text;
  std::string refusal;  // empty: read as a call
  Json id;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class RequestLineTest : public ::testing::TestWithParam<LineCase> {};

// The id is checked on both paths, so a refused but readable object still reports its id.
TEST_P(RequestLineTest, RefusesWhatCannotBeReadAsACallAndKeepsTheId) {
  const LineCase& c = GetParam();
  ReadMessage read = read_message(c.text, MessageForm::request_line, kKey);
  EXPECT_EQ(read.id, c.id);
  if (c.refusal.empty()) {
    ASSERT_TRUE(std::holds_alternative<IncomingCall>(read.outcome));
  } else {
    ASSERT_TRUE(std::holds_alternative<MalformedMessage>(read.outcome));
    EXPECT_EQ(std::get<MalformedMessage>(read.outcome).text, c.refusal);
  }
}

// A cmd that is not a string reads as no command. Null args and a missing id still make a call,
// while args given as a list are refused with the command named in backticks.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLineTest,
    ::testing::Values(
        LineCase{"NotJson", "{\"id\":1,", "request is not valid JSON", nullptr},
        LineCase{"NotAnObject", "[1]", "request is not a JSON object", nullptr},
        LineCase{"NoCommand", R"({"id":"a"})", "request has no command", "a"},
        LineCase{"CommandNotAString", R"({"id":2,"cmd":[1]})", "request has no command", 2},
        LineCase{"ArgsAList", R"({"id":3,"cmd":"plugin:sql|load","args":[1]})",
                 "invalid args for command `plugin:sql|load`: the arguments are not an object", 3},
        LineCase{"WindowNotAString", R"({"id":4,"cmd":"x","window":{}})",
                 "request's window is not a string", 4},
        LineCase{"WebviewNotAString", R"({"id":5,"cmd":"x","webview":7})",
                 "request's webview is not a string", 5},
        LineCase{"OriginNotAString", R"({"id":6,"cmd":"x","origin":null})",
                 "request's origin is not a string", 6},
        LineCase{"ArgsNull", R"({"id":7,"cmd":"x","args":null})", "", 7},
        LineCase{"NoId", R"({"cmd":"x"})", "", nullptr}),
    [](const auto& info) { return info.param.name; });

// A call whose text is exactly size bytes long, in either form.
std::string call_of_size(MessageForm form, std::size_t size) {
  const std::string head =
      form == MessageForm::page
          ? "{\"key\":\"" + std::string(kKey) + "\",\"cmd\":\"x\",\"args\":{\"v\":\""
          : std::string("{\"id\":1,\"cmd\":\"x\",\"args\":{\"v\":\"");
  const std::string tail = "\"}}";
  // Pads the v string with 'a' so the text is exactly size bytes. size must be at least head plus
  // tail, or the unsigned subtraction wraps.
  return head + std::string(size - head.size() - tail.size(), 'a') + tail;
}

TEST(ReadMessage, RefusesATextLongerThanTheLimitUnreadInBothForms) {
  struct Case {
    MessageForm form;
    std::string refusal;
  };
  for (const Case& c :
       {Case{MessageForm::page, "invalid ipc message: larger than 64 MiB (67108864 bytes)"},
        Case{MessageForm::request_line, "request is larger than 64 MiB (67108864 bytes)"}}) {
    // kMaxMessageBytes is 64 MiB, 67108864 bytes. A text of exactly that length is read, and one
    // byte more is refused.
    const std::string at_limit = call_of_size(c.form, kMaxMessageBytes);
    ASSERT_EQ(at_limit.size(), kMaxMessageBytes);
    EXPECT_TRUE(std::holds_alternative<IncomingCall>(read_message(at_limit, c.form, kKey).outcome));

    const ReadMessage past = read_message(call_of_size(c.form, kMaxMessageBytes + 1), c.form, kKey);
    ASSERT_TRUE(std::holds_alternative<MalformedMessage>(past.outcome));
    EXPECT_EQ(std::get<MalformedMessage>(past.outcome).text, c.refusal);
    // oversized_message builds the same refusal from the form alone, without any text.
    EXPECT_EQ(oversized_message(c.form).text, c.refusal);
    // Unread: the id is not taken from a text that was never parsed.
    EXPECT_TRUE(past.id.is_null());
  }
}

struct SurrogateCase {
  std::string name;
  std::string value;     // JSON text of the argument
  std::string expected;  // JSON text of what it must read as
};

void PrintTo(const SurrogateCase& c, std::ostream* out) { *out << c.name; }

class LoneSurrogateTest : public ::testing::TestWithParam<SurrogateCase> {};

TEST_P(LoneSurrogateTest, BecomesTheReplacementCharacterInBothForms) {
  const SurrogateCase& c = GetParam();
  const Json expected = Json::parse(c.expected);
  const std::string page =
      "{\"key\":\"" + std::string(kKey) + "\",\"cmd\":\"x\",\"args\":{\"v\":" + c.value + "}}";
  const std::string line = "{\"id\":1,\"cmd\":\"x\",\"args\":{\"v\":" + c.value + "}}";
  // The same argument goes through both forms, and both must read it the same way.
  for (const auto& [form, text] :
       {std::pair{MessageForm::page, page}, std::pair{MessageForm::request_line, line}}) {
    ReadMessage read = read_message(text, form, kKey);
    ASSERT_TRUE(std::holds_alternative<IncomingCall>(read.outcome))
        << std::get<MalformedMessage>(read.outcome).text;
    EXPECT_EQ(std::get<IncomingCall>(read.outcome).args.at("v"), expected);
  }
}

// Any UTF-16 escape that is not half of an adjacent high-then-low pair becomes one replacement
// character, in keys as in values. A pair split by a character or across two strings counts as two
// lone halves. An escaped backslash stops the u after it from starting an escape.
INSTANTIATE_TEST_SUITE_P(
    Escapes, LoneSurrogateTest,
    ::testing::Values(
        // As JSON.stringify writes a string cut in the middle of an emoji.
        SurrogateCase{"LoneHighAtTheEnd", R"("caf\ud83d")", "\"caf\xEF\xBF\xBD\""},
        SurrogateCase{"LoneHighBeforeAnotherEscape", R"("\ud83d\u0041")",
                      "\"\xEF\xBF\xBD"
                      "A\""},
        SurrogateCase{"LoneLow", R"("\ude00x")", "\"\xEF\xBF\xBDx\""},
        SurrogateCase{"ReversedPair", R"("\uDE00\uD83D")", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        SurrogateCase{"PairSplitByACharacter", R"("\ud83dx\ude00")",
                      "\"\xEF\xBF\xBDx\xEF\xBF\xBD\""},
        SurrogateCase{"PairSplitAcrossValues", R"(["\ud83d","\ude00"])",
                      "[\"\xEF\xBF\xBD\",\"\xEF\xBF\xBD\"]"},
        SurrogateCase{"HighBeforeAPair", R"("\ud83d\ud83d\ude00")",
                      "\"\xEF\xBF\xBD\xF0\x9F\x98\x80\""},
        SurrogateCase{"InAKey", R"({"\udbff":1})", "{\"\xEF\xBF\xBD\":1}"},
        SurrogateCase{"ValidPairsUntouched", R"("\ud83d\ude00 \uD83D\uDCF7")",
                      "\"\xF0\x9F\x98\x80 \xF0\x9F\x93\xB7\""},
        SurrogateCase{"EscapedBackslashBeforeU", R"("\\ud83d")", R"("\\ud83d")"},
        SurrogateCase{"EscapedBackslashThenALoneHigh", R"("\\\ud83d")", "\"\\\\\xEF\xBF\xBD\""}),
    [](const auto& info) { return info.param.name; });

TEST(ReadMessage, CarriesTheLineFieldsIntoTheCall) {
  // With no webview field, the window label fills both labels. An origin URL clears local_origin,
  // the id may be any JSON value (here an array), and the invoke key is the one passed to
  // read_message.
  ReadMessage read = read_message(
      R"({"id":[1],"cmd":"plugin:sql|load","args":{"db":"sqlite:t.db"},"window":"w","origin":"https://example.com"})",
      MessageForm::request_line, kKey);
  ASSERT_TRUE(std::holds_alternative<IncomingCall>(read.outcome));
  const IncomingCall& call = std::get<IncomingCall>(read.outcome);
  EXPECT_EQ(read.id, Json::parse("[1]"));
  EXPECT_EQ(call.invoke_key, kKey);
  EXPECT_EQ(call.command, "plugin:sql|load");
  EXPECT_EQ(call.args, Json::parse(R"({"db":"sqlite:t.db"})"));
  EXPECT_EQ(call.window_label, "w");
  EXPECT_EQ(call.webview_label, "w");
  EXPECT_FALSE(call.local_origin);
  EXPECT_EQ(call.origin_url, "https://example.com");
}

}  // namespace
}  // namespace tarnwick::commands
