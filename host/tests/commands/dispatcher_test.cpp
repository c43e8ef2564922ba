/*
 * Drives the Dispatcher with fake sql and dialog bridges and a fake host handler, and checks the
 * order of its decisions. The invoke key is checked first, then the grant for the caller's window
 * and origin. After that, plugin:<name>|<command> goes to the bridge of that name and other names
 * go to the host handler. The error stream gets one line for each failed answer from a bridge or
 * from the dispatcher's own refusals, never the run's key, with page text escaped to stay on one
 * line and cut at 4096 bytes.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <sstream>

#include "context/grant.h"

namespace tarnwick::commands {
namespace {

// Answers "known" and refuses every other command name, recording what it got.
class EchoBridge final : public Bridge {
 public:
  explicit EchoBridge(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  // Handles only select and load, the part after the bar. Returning false for any other name is
  // what makes the dispatcher answer "Command open not found" for plugin:dialog|open, which the
  // grant lets through.
  bool handle(CommandRequest& request) override {
    if (request.name != "select" && request.name != "load") return false;
    // Holds the last handled name so a test can see that the prefix and bar were stripped before
    // the bridge was called.
    seen = request.name;
    request.responder.resolve(Json("handled " + request.name));
    return true;
  }
  std::string seen;

 private:
  std::string name_;
};

// answered stays false when the responder is never called, which tells a dropped call apart from a
// failed answer.
struct Outcome {
  bool answered = false;
  CommandResult result;
};

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    // Only sql and dialog get bridges, so granted tray and window commands fail with "plugin
    // <name> not found". plugin:fs is refused by the grant before any bridge is looked up.
    bridges_.register_bridge(std::make_unique<EchoBridge>("sql"));
    bridges_.register_bridge(std::make_unique<EchoBridge>("dialog"));
    dispatcher_ = std::make_unique<Dispatcher>(
        context::AccessAuthority({}, context::build_resolved_grant()), bridges_,
        [](CommandRequest& request) {
          if (request.name != "reveal_path") return false;
          if (request.args.contains("refusal")) {
            request.responder.reject(request.args["refusal"].get<std::string>());
          } else {
            request.responder.resolve(nullptr);
          }
          return true;
        },
        "key-1", errors_);
  }

  // The outcome is read as soon as dispatch returns, so these tests rely on the fake handlers
  // answering inside dispatch. dispatch must also return true, meaning the key was accepted.
  Outcome send(IncomingCall call) {
    Outcome outcome;
    Responder responder([&](CommandResult r) {
      outcome.answered = true;
      outcome.result = std::move(r);
    });
    EXPECT_TRUE(dispatcher_->dispatch(std::move(call), responder));
    return outcome;
  }

  // Calls built here carry the accepted key and otherwise default fields. Tests that send them
  // unchanged rely on those defaults passing the grant for plugin:sql|select.
  static IncomingCall call(std::string command) {
    IncomingCall c;
    c.invoke_key = "key-1";
    c.command = std::move(command);
    return c;
  }

  // bridges_ and errors_ are declared before dispatcher_, so both exist when it is built and
  // outlive it when the fixture is destroyed.
  BridgeRegistry bridges_;
  std::ostringstream errors_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

struct DispatchCase {
  std::string command;
  std::string window = "main";
  bool local = true;
  bool ok;
  std::string text;  // the answer's text value or the error text
};

// Across the rows, reveal is "not found" from a local page but refused by the grant from a remote
// one, and reveal_path is answered from window other but refused remotely. So for host names the
// origin is checked before the handler is asked, and the window is not. A name without a bar is
// checked whole.
TEST_F(DispatcherTest, DecidesEveryKindOfKey) {
  const std::vector<DispatchCase> cases = {
      {"plugin:sql|select", "main", true, true, "handled select"},
      {"plugin:sql|close", "main", true, false, "Command plugin:sql|close not allowed by ACL"},
      {"plugin:dialog|message", "main", true, false,
       "Command plugin:dialog|message not allowed by ACL"},
      {"plugin:fs|read_text_file", "main", true, false,
       "Command plugin:fs|read_text_file not allowed by ACL"},
      {"plugin:dialog|open", "main", true, false, "Command open not found"},
      {"plugin:tray|new", "main", true, false, "plugin tray not found"},
      {"plugin:window|title", "main", true, false, "plugin window not found"},
      {"plugin:sql|select", "other", true, false, "Command plugin:sql|select not allowed by ACL"},
      {"plugin:sql|select", "main", false, false, "Command plugin:sql|select not allowed by ACL"},
      {"reveal", "main", true, false, "Command reveal not found"},
      {"reveal_path", "other", true, true, ""},
      {"reveal_path", "main", false, false, "Command reveal_path not allowed by ACL"},
      {"reveal", "main", false, false, "Command reveal not allowed by ACL"},
      {"plugin:sql", "main", true, false, "Command plugin:sql not allowed by ACL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " from " + c.window);
    IncomingCall incoming = call(c.command);
    incoming.window_label = c.window;
    incoming.webview_label = c.window;
    incoming.local_origin = c.local;
    // Remote calls are given an origin URL along with the cleared local flag.
    if (!c.local) incoming.origin_url = "https://example.com/";
    Outcome outcome = send(std::move(incoming));
    ASSERT_TRUE(outcome.answered);
    EXPECT_EQ(outcome.result.ok, c.ok);
    if (c.ok) {
      // reveal_path resolves null, so its row has empty text and only ok is checked.
      if (!c.text.empty()) {
        EXPECT_EQ(outcome.result.value, Json(c.text));
      }
    } else {
      EXPECT_EQ(outcome.result.error, c.text);
    }
  }
}

TEST_F(DispatcherTest, BridgeReceivesTheNameAfterTheBar) {
  // The fixture registered an EchoBridge under sql, so the downcast matches the stored object.
  auto* sql = static_cast<EchoBridge*>(bridges_.find("sql"));
  send(call("plugin:sql|load"));
  EXPECT_EQ(sql->seen, "load");
}

// A forged key gets no answer at all and dispatch returns false. One line names what was received,
// while the expected key is printed as <withheld>.
TEST_F(DispatcherTest, WrongInvokeKeyIsDroppedUnansweredAndReported) {
  IncomingCall incoming = call("plugin:sql|select");
  incoming.invoke_key = "forged";
  Outcome outcome;
  Responder responder([&](CommandResult) { outcome.answered = true; });
  EXPECT_FALSE(dispatcher_->dispatch(std::move(incoming), responder));
  EXPECT_FALSE(outcome.answered);
  EXPECT_EQ(errors_.str(),
            "received ipc message with an invalid invoke key: expected <withheld>, received "
            "forged\n");
}

// An escape is never split, and the count is of the bytes the page sent.
TEST_F(DispatcherTest, AWrongInvokeKeysLineIsCutWithinItsLimit) {
  // The prefix is 79 bytes.
  const std::string prefix =
      "received ipc message with an invalid invoke key: expected <withheld>, received ";
  struct Sent {
    char byte;  // the key is 5,000 of it
    std::string written;
  };
  for (const Sent& c : {Sent{'k', "k"}, Sent{'\n', "\\u000a"}}) {
    SCOPED_TRACE(c.written);
    errors_.str("");
    IncomingCall incoming = call("plugin:sql|select");
    incoming.invoke_key = std::string(5000, c.byte);
    EXPECT_FALSE(dispatcher_->dispatch(std::move(incoming), Responder([](CommandResult) {})));
    // The 79-byte prefix leaves 4017 bytes for the key. k fits 4017 times with 983 more bytes. A
    // newline, written as a six-byte escape, fits 669 times in 4014 bytes with 4331 more, since
    // the count is of bytes sent rather than bytes written.
    const std::size_t fitting = (4096 - prefix.size()) / c.written.size();
    std::string kept = prefix;
    for (std::size_t i = 0; i < fitting; ++i) kept += c.written;
    EXPECT_EQ(errors_.str(), kept + "... (" + std::to_string(5000 - fitting) + " more bytes)\n");
  }
}

// No wrong key may bring out the expected key, whether it is empty, a different key, or one
// differing only in case. Neither may the failure lines of accepted calls.
TEST_F(DispatcherTest, TheRunsKeyNeverReachesTheErrorStream) {
  for (const char* sent : {"", "key-2", "KEY-1"}) {
    IncomingCall incoming = call("plugin:sql|close");
    incoming.invoke_key = sent;
    EXPECT_FALSE(dispatcher_->dispatch(std::move(incoming), Responder([](CommandResult) {})));
  }
  // These accepted calls add one grant failure line and one success, which writes nothing.
  send(call("plugin:sql|close"));
  send(call("plugin:sql|select"));
  EXPECT_FALSE(errors_.str().empty());
  EXPECT_EQ(errors_.str().find("key-1"), std::string::npos) << errors_.str();
}

struct ForgedLineCase {
  std::string sent;     // what the page puts where its text reaches the stream
  std::string written;  // how that part reads on the stream
};

// A page that could start a line of its own could forge the report of
// another call, or move the cursor of the terminal that shows the stream.
TEST_F(DispatcherTest, PageTextStaysInsideItsOneLine) {
  const std::vector<ForgedLineCase> cases = {
      {"a\ntarnwick: plugin:sql|select failed: b", "a\\u000atarnwick: plugin:sql|select failed: b"},
      {"a\r\tb", "a\\u000d\\u0009b"},
      {std::string("a\0b", 3), "a\\u0000b"},
      {"\x1b[2Ka\x7f", "\\u001b[2Ka\\u007f"},
      {"\xC2\x9b"
       "2K\xC2\x85",
       "\\u009b2K\\u0085"},
      {"caf\xC3\xA9 \xC2\xA0\\u000a", "caf\xC3\xA9 \xC2\xA0\\u000a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    errors_.str("");
    IncomingCall forged_key = call("plugin:sql|select");
    forged_key.invoke_key = c.sent;
    EXPECT_FALSE(dispatcher_->dispatch(std::move(forged_key), Responder([](CommandResult) {})));
    // The same text used as a command name reaches the failure line twice, in the key and inside
    // the error text, and both copies are escaped.
    send(call("plugin:sql|" + c.sent));
    EXPECT_EQ(errors_.str(),
              "received ipc message with an invalid invoke key: expected <withheld>, received " +
                  c.written + "\ntarnwick: plugin:sql|" + c.written +
                  " failed: Command plugin:sql|" + c.written + " not allowed by ACL\n");
  }
}

TEST_F(DispatcherTest, EveryFailedAnswerLeavesOneLineOnTheErrorStream) {
  // A successful answer writes nothing to the stream.
  EXPECT_TRUE(send(call("plugin:sql|select")).result.ok);
  EXPECT_FALSE(send(call("plugin:sql|close")).result.ok);
  EXPECT_FALSE(send(call("reveal")).result.ok);
  EXPECT_EQ(errors_.str(),
            "tarnwick: plugin:sql|close failed: Command plugin:sql|close not allowed by ACL\n"
            "tarnwick: reveal failed: Command reveal not found\n");
}

// The line is the bridges' (and the dispatcher's own refusals'); the host's
// own command answers the page and nobody else.
TEST_F(DispatcherTest, TheHostsOwnCommandFailsWithoutALine) {
  IncomingCall refused = call("reveal_path");
  // The handler's own rejection reaches the page with its text unchanged but adds no line.
  refused.args = {{"refusal", "program not found"}};
  const Outcome outcome = send(std::move(refused));
  ASSERT_TRUE(outcome.answered);
  EXPECT_EQ(outcome.result.error, "program not found");
  EXPECT_EQ(errors_.str(), "");

  IncomingCall remote = call("reveal_path");
  remote.local_origin = false;
  remote.origin_url = "https://example.com/";
  // The same command refused by the dispatcher's grant check does get a line.
  EXPECT_FALSE(send(std::move(remote)).result.ok);
  EXPECT_FALSE(send(call("plugin:sql|close")).result.ok);
  EXPECT_EQ(errors_.str(),
            "tarnwick: reveal_path failed: Command reveal_path not allowed by ACL\n"
            "tarnwick: plugin:sql|close failed: Command plugin:sql|close not allowed by ACL\n");
}

TEST_F(DispatcherTest, AFailureLineIsCutAtACharacterWithinItsLimit) {
  std::string key = "plugin:sql|";
  for (int i = 0; i < 3000; ++i) key += "\xC3\xA9";  // U+00E9, two bytes each
  const Outcome outcome = send(call(key));
  ASSERT_FALSE(outcome.result.ok);
  // The line begins with the 21 ASCII bytes "tarnwick: plugin:sql|", then two-byte characters, so
  // a character starts at every odd offset. Offset 4095 starts one, so a 4096-byte cut would end
  // on its first half.
  const std::string whole = "tarnwick: " + key + " failed: " + outcome.result.error;
  // The 4096th byte would split a character, so the line keeps one byte less.
  const std::string kept = whole.substr(0, 4095);
  // The count after the cut is of every byte left out of the whole line, error text included.
  EXPECT_EQ(errors_.str(),
            kept + "... (" + std::to_string(whole.size() - kept.size()) + " more bytes)\n");
}

// names() lists bridges in registration order. Registering sql again drops the first one and
// appends the replacement, giving dialog then sql.
TEST(BridgeRegistryTest, RegisteringANameAgainReplacesItAndMovesItToTheEnd) {
  BridgeRegistry registry;
  registry.register_bridge(std::make_unique<EchoBridge>("sql"));
  registry.register_bridge(std::make_unique<EchoBridge>("dialog"));
  auto replacement = std::make_unique<EchoBridge>("sql");
  Bridge* expected = replacement.get();
  registry.register_bridge(std::move(replacement));
  EXPECT_EQ(registry.find("sql"), expected);
  EXPECT_EQ(registry.names(), (std::vector<std::string_view>{"dialog", "sql"}));
}

// Only the shape, 32 lowercase hex digits, and that two calls differ are checked.
TEST(InvokeKeyTest, IsThirtyTwoHexDigitsAndDiffersBetweenRuns) {
  const std::string a = generate_invoke_key();
  const std::string b = generate_invoke_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tarnwick::commands
