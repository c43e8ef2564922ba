/*
 * Tests the text that crosses between the page and the host. read_bridge_message turns a JSON
 * message into either an IncomingCall holding key, command and arguments or a MalformedMessage
 * holding the refusal text; bridge_reply_text writes a command result as an ok or err object;
 * page_bridge_script embeds the invoke key in the page's script. A message whose key differs or is
 * absent comes back as a call regardless of its other faults, as the last two parameter cases
 * show.
 */
#include "web_page/page_bridge_script.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace tarnwick::web_page {
namespace {

// A 32-character key that every valid message below carries verbatim.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

struct MessageCase {
  std::string name;
  std::string text;
  // Empty when the message must come back as a call.
  std::string refusal;
};

class ReadBridgeMessageTest : public ::testing::TestWithParam<MessageCase> {};

// Only the kind of answer and, for a refusal, its exact text are checked.
TEST_P(ReadBridgeMessageTest, RefusesWhatCannotBeReadAsACall) {
  const MessageCase& c = GetParam();
  auto read = read_bridge_message(c.text, kKey);
  if (c.refusal.empty()) {
    ASSERT_TRUE(std::holds_alternative<commands::IncomingCall>(read));
  } else {
    ASSERT_TRUE(std::holds_alternative<commands::MalformedMessage>(read));
    EXPECT_EQ(std::get<commands::MalformedMessage>(read).text, c.refusal);
  }
}

// Builds an object that opens with the valid key, so each case varies only what follows;
// with_key("") gives an object holding the key alone.
std::string with_key(std::string rest) {
  return "{\"key\":\"" + std::string(kKey) + "\"" + rest + "}";
}

// nested_arrays(2) gives [[]]; the TooDeep case uses 300 levels, which the reader refuses.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Args given as a list are refused with a message naming the command, text cut off mid-object is
// refused as not an object, and null or absent args are accepted.
INSTANTIATE_TEST_SUITE_P(
    Messages, ReadBridgeMessageTest,
    ::testing::Values(
        MessageCase{"NotJson", "{\"key\":", "invalid ipc message: not a JSON object"},
        MessageCase{"NotAnObject", "[1,2]", "invalid ipc message: not a JSON object"},
        MessageCase{"NoCommand", with_key(""),
                    "invalid ipc message: the command is missing or not a string"},
        MessageCase{"CommandNotAString", with_key(",\"cmd\":5"),
                    "invalid ipc message: the command is missing or not a string"},
        MessageCase{"ArgsAList", with_key(",\"cmd\":\"plugin:sql|load\",\"args\":[1]"),
                    "invalid args for command `plugin:sql|load`: the arguments are not an object"},
        MessageCase{"ArgsNull", with_key(",\"cmd\":\"reveal_path\",\"args\":null"), ""},
        MessageCase{"NoArgs", with_key(",\"cmd\":\"reveal_path\""), ""},
        MessageCase{"TooDeep",
                    with_key(",\"cmd\":\"x\",\"args\":{\"v\":" + nested_arrays(300) + "}"),
                    "invalid ipc message: nested too deeply"},
        // Brackets inside strings do not count towards the nesting.
        MessageCase{
            "BracketsInText",
            with_key(",\"cmd\":\"x\",\"args\":{\"v\":\"" + std::string(300, '[') + "\\\"\"}"), ""},
        // A wrong key is the dispatcher's to drop, whatever else is wrong.
        MessageCase{"ForeignKeyWithoutCommand", "{\"key\":\"other\"}", ""},
        MessageCase{"MissingKeyArgsAList", "{\"cmd\":\"x\",\"args\":[1]}", ""}),
    [](const auto& info) { return info.param.name; });

// An extra options member does not stop the read, and args keeps its nested array intact.
TEST(ReadBridgeMessage, CarriesKeyCommandAndArguments) {
  auto read = read_bridge_message(
      with_key(
          ",\"cmd\":\"plugin:sql|select\",\"args\":{\"db\":\"sqlite:tarnwick.db\",\"values\":[1]},"
          "\"options\":{}"),
      kKey);
  ASSERT_TRUE(std::holds_alternative<commands::IncomingCall>(read));
  const auto& call = std::get<commands::IncomingCall>(read);
  EXPECT_EQ(call.invoke_key, kKey);
  EXPECT_EQ(call.command, "plugin:sql|select");
  EXPECT_EQ(call.args, commands::Json::parse(R"({"db":"sqlite:tarnwick.db","values":[1]})"));
}

// A null args becomes an empty object, so a handler receives an object rather than null.
TEST(ReadBridgeMessage, MissingArgumentsBecomeAnEmptyObject) {
  auto read = read_bridge_message(with_key(",\"cmd\":\"reveal_path\",\"args\":null"), kKey);
  ASSERT_TRUE(std::holds_alternative<commands::IncomingCall>(read));
  EXPECT_EQ(std::get<commands::IncomingCall>(read).args, commands::Json::object());
}

// The key is passed through as received, leaving its comparison to the caller.
TEST(ReadBridgeMessage, ForeignKeyComesBackAsReceived) {
  auto read = read_bridge_message(R"({"key":"other","cmd":"plugin:sql|load"})", kKey);
  ASSERT_TRUE(std::holds_alternative<commands::IncomingCall>(read));
  EXPECT_EQ(std::get<commands::IncomingCall>(read).invoke_key, "other");
  EXPECT_EQ(std::get<commands::IncomingCall>(read).command, "plugin:sql|load");
}

// A result is written as an ok or err member; a null value still gives ok:null, not an error.
TEST(BridgeReplyText, CarriesValueOrErrorText) {
  EXPECT_EQ(bridge_reply_text(commands::CommandResult::success("sqlite:tarnwick.db")),
            R"({"ok":"sqlite:tarnwick.db"})");
  EXPECT_EQ(bridge_reply_text(commands::CommandResult::success(nullptr)), R"({"ok":null})");
  EXPECT_EQ(bridge_reply_text(commands::CommandResult::failure("Command \"x\" not found")),
            R"({"err":"Command \"x\" not found"})");
}

// success_serialized keeps its text byte for byte in the reply, while parsed_value still reads
// that text as JSON, where 1.50 equals 1.5.
TEST(BridgeReplyText, SplicesAValueWrittenAsTextAsItIs) {
  // Spacing no Json writer produces: the text was not read and written again.
  const std::string rows = R"([ {"a": 1.50, "b": "caf\u00e9"} ])";
  EXPECT_EQ(bridge_reply_text(commands::CommandResult::success_serialized(rows)),
            "{\"ok\":" + rows + "}");
  EXPECT_EQ(commands::CommandResult::success_serialized(rows).parsed_value(),
            commands::Json::parse(R"([{"a":1.5,"b":"caf\u00e9"}])"));
  EXPECT_EQ(commands::CommandResult::success(commands::Json::array({1})).parsed_value(),
            commands::Json::array({1}));
}

// A byte that is not valid UTF-8, inside a value or inside an error text, comes out as U+FFFD
// instead of making the JSON writer throw.
TEST(BridgeReplyText, InvalidUtf8IsReplacedNotThrown) {
  commands::Json row = commands::Json::object();
  row["name"] = std::string("caf\xe9");
  std::string text;
  ASSERT_NO_THROW(
      text = bridge_reply_text(commands::CommandResult::success(commands::Json::array({row}))));
  EXPECT_EQ(text, "{\"ok\":[{\"name\":\"caf\xef\xbf\xbd\"}]}");
  ASSERT_NO_THROW(text = bridge_reply_text(std::string_view("bad \xff")));
  EXPECT_EQ(text, "{\"err\":\"bad \xef\xbf\xbd\"}");
}

// The key is written as an escaped string literal, so a quote in it does not end the literal
// early; the script also names the ipc message handler.
TEST(PageBridgeScript, WritesTheKeyAsAStringLiteral) {
  std::string script = page_bridge_script("k\"ey");
  EXPECT_NE(script.find("const key = \"k\\\"ey\";"), std::string::npos);
  EXPECT_NE(script.find("messageHandlers.ipc"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::web_page
