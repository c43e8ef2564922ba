/*
 * Tests DialogBridge's open, confirm and message commands against a fake backend that records what
 * it is handed and answers with values each test sets beforehand. Each request goes through
 * handle() with a responder that fulfils a promise, and the test waits a bounded time for that one
 * answer. Beyond the shape of answers, the tests check that picked files and folders join the
 * AllowedPaths the bridge shares with the fixture, that bad arguments are refused before the
 * backend is reached, that a backend exception becomes a failed answer, and that handle() returns
 * while the dialog is still open.
 */
#include "bridges/dialog/dialog_bridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

#include "bridges/dialog/dialog_options.h"
#include "common/temporary_folder.h"

namespace tarnwick::bridges::dialog {
namespace {

namespace fs = std::filesystem;
using commands::Json;
using namespace std::chrono_literals;

// Waits this long for an answer only so that a fault fails instead of hanging.
constexpr auto kPatience = 10s;

// Shared by the fixture and the bridge through shared_ptr, so a test sets its fields before
// sending and reads the seen_ fields after the answer.
class FakeBackend final : public DialogBackend {
 public:
  // Records the options first, then, if release is set, blocks up to kPatience until the test
  // fulfils it, which is how a test holds the dialog open; fail throws only after that wait, and
  // otherwise picked is returned unchanged, with nullopt standing for a cancelled dialog.
  std::optional<std::vector<std::string>> pick(const OpenDialogOptions& options) override {
    seen_options = options;
    if (release) release->wait_for(kPatience);
    if (fail) throw std::runtime_error("the portal is gone");
    return picked;
  }
  // Serves both confirm and message; unlike pick it ignores fail and release and never throws.
  bool ask(const std::string& message) override {
    seen_message = message;
    return answer;
  }

  // Defaults: an empty optional (cancel), a false answer, no failure and no release, so pick and
  // ask return at once.
  std::optional<std::vector<std::string>> picked;
  bool answer = false;
  bool fail = false;
  std::optional<std::shared_future<void>> release;
  // Only the last call's input is kept; RefusesBadArgumentsWithoutADialog seeds both with
  // "untouched" to prove that neither pick nor ask ran.
  OpenDialogOptions seen_options;
  std::string seen_message;
};

// bridge_ is declared after backend_ and allowed_, so its initializer sees both already
// constructed and the bridge holds the same objects the tests read.
class DialogBridgeTest : public ::testing::Test {
 protected:
  // picked.png and other.png are the files tests pick; sibling.png shares their folder to show
  // that picking one file allows no neighbour, and the album tree puts a file three folders below
  // a pickable folder.
  DialogBridgeTest() {
    folder_.write("picked.png", "x");
    folder_.write("sibling.png", "x");
    folder_.write("album/2024/summer/beach.png", "x");
    folder_.write("other.png", "x");
  }

  std::string at(const char* relative) const { return (folder_.path() / relative).string(); }
  // The path is made canonical before asking, so it matches an allowed entry however the bridge
  // spelled it.
  bool allowed(const char* relative) const {
    return allowed_->is_allowed(fs::weakly_canonical(folder_.path() / relative));
  }

  // Hands the request to the bridge; the future holds its one answer.
  std::future<commands::CommandResult> send(std::string name, commands::Json args) {
    // Held by shared_ptr so the promise outlives send(): the bridge may answer after handle() has
    // returned.
    auto promise = std::make_shared<std::promise<commands::CommandResult>>();
    commands::CommandRequest request;
    request.name = std::move(name);
    request.args = std::move(args);
    request.responder = commands::Responder(
        [promise](commands::CommandResult result) { promise->set_value(std::move(result)); });
    // handle() reports whether the bridge took the command; if it returned false no answer would
    // come, and answer_to would give up after kPatience.
    EXPECT_TRUE(bridge_.handle(request)) << request.name;
    return promise->get_future();
  }

  // Waits at most kPatience; on a timeout it records a failure and returns a failed result, so the
  // caller's own checks fail instead of the test blocking forever in get().
  commands::CommandResult answer_to(std::string name, commands::Json args) {
    std::future<commands::CommandResult> answer = send(std::move(name), std::move(args));
    if (answer.wait_for(kPatience) != std::future_status::ready) {
      ADD_FAILURE() << "no answer";
      return commands::CommandResult::failure("no answer");
    }
    return answer.get();
  }

  tarnwick::testing::TemporaryFolder folder_;
  std::shared_ptr<FakeBackend> backend_ = std::make_shared<FakeBackend>();
  std::shared_ptr<local_assets::AllowedPaths> allowed_ =
      std::make_shared<local_assets::AllowedPaths>();
  // Receives the very backend and allowed set the tests set and inspect.
  DialogBridge bridge_{backend_, allowed_};
};

// multiple false or absent answers with one path string; multiple true answers with an array even
// for one path; a cancel answers null either way, and so does an empty list with multiple true,
// which gives null rather than an empty array.
TEST_F(DialogBridgeTest, OpenAnswersByTheShapeAsked) {
  struct Case {
    commands::Json options;
    std::optional<std::vector<std::string>> picked;
    commands::Json expected;
  };
  const std::string a = at("picked.png");
  const std::string b = at("other.png");
  const Case cases[] = {
      {{{"multiple", false}, {"directory", false}}, std::vector{a}, a},
      {commands::Json::object(), std::vector{a}, a},
      {{{"multiple", true}}, std::vector{a}, Json::array({a})},
      {{{"multiple", true}}, std::vector{a, b}, Json::array({a, b})},
      {{{"multiple", false}}, std::nullopt, nullptr},
      {{{"multiple", true}}, std::nullopt, nullptr},
      {{{"multiple", true}}, std::vector<std::string>{}, nullptr},
  };
  // The cases share one fixture, so each sets picked before sending.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.dump());
    backend_->picked = c.picked;
    const commands::CommandResult result = answer_to("open", {{"options", c.options}});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.value, c.expected);
  }
}

// Both picked files become allowed, while sibling.png, in the same folder, stays outside the set.
TEST_F(DialogBridgeTest, PickedFilesJoinTheAllowedSetButNotTheirSiblings) {
  backend_->picked = std::vector{at("picked.png"), at("other.png")};
  ASSERT_TRUE(answer_to("open", {{"options", {{"multiple", true}}}}).ok);
  EXPECT_TRUE(allowed("picked.png"));
  EXPECT_TRUE(allowed("other.png"));
  EXPECT_FALSE(allowed("sibling.png"));
}

// With directory true the picked folder covers a file three levels below it, but a file beside the
// folder stays outside.
TEST_F(DialogBridgeTest, PickedFolderJoinsWithEverythingBelowIt) {
  backend_->picked = std::vector{at("album")};
  ASSERT_TRUE(answer_to("open", {{"options", {{"directory", true}}}}).ok);
  EXPECT_TRUE(allowed("album/2024/summer/beach.png"));
  EXPECT_FALSE(allowed("picked.png"));
}

// A cancelled folder dialog answers null and adds nothing to the allowed set.
TEST_F(DialogBridgeTest, CancelAllowsNothing) {
  backend_->picked = std::nullopt;
  EXPECT_EQ(answer_to("open", {{"options", {{"directory", true}}}}).value, nullptr);
  EXPECT_FALSE(allowed("picked.png"));
}

// defaultPath arrives as default_path and filters keep their order; recursive is sent too, and the
// ok answer shows the options are still read with it present.
TEST_F(DialogBridgeTest, HandsTheOptionsToTheBackend) {
  backend_->picked = std::nullopt;
  ASSERT_TRUE(
      answer_to("open",
                {{"options",
                  {{"multiple", false},
                   {"directory", false},
                   {"filters", Json::array({Json{{"name", "Images"},
                                                 {"extensions", Json::array({"png", "jpg"})}}})},
                   {"title", "Choose a cover"},
                   {"defaultPath", "/home/me"},
                   {"recursive", true}}}})
          .ok);
  const OpenDialogOptions& seen = backend_->seen_options;
  EXPECT_FALSE(seen.multiple);
  EXPECT_FALSE(seen.directory);
  ASSERT_EQ(seen.filters.size(), 1u);
  EXPECT_EQ(seen.filters[0].name, "Images");
  EXPECT_EQ(seen.filters[0].extensions, (std::vector<std::string>{"png", "jpg"}));
  EXPECT_EQ(seen.title, "Choose a cover");
  EXPECT_EQ(seen.default_path, "/home/me");
}

// Each case must fail with this exact text, built as "invalid args `key` for command `name`: " and
// a reason, before any dialog: the last case shows that an over-long title is refused while an
// over-long question is cut instead.
TEST_F(DialogBridgeTest, RefusesBadArgumentsWithoutADialog) {
  struct Case {
    std::string command;
    commands::Json args;
    std::string error;
  };
  const Case cases[] = {
      {"open", Json::object(),
       "invalid args `options` for command `open`: command open missing required key options"},
      {"open",
       {{"options", 3}},
       "invalid args `options` for command `open`: invalid type: integer `3`, expected struct "
       "OpenDialogOptions"},
      {"open",
       {{"options", {{"multiple", "yes"}}}},
       "invalid args `options` for command `open`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"open",
       {{"options", {{"filters", "Images"}}}},
       "invalid args `options` for command `open`: invalid type: string \"Images\", expected a "
       "sequence"},
      {"open",
       {{"options", {{"filters", Json::array({"Images"})}}}},
       "invalid args `options` for command `open`: invalid type: string \"Images\", expected "
       "struct DialogFilter"},
      {"open",
       {{"options", {{"filters", Json::array({Json{{"extensions", Json::array({"png"})}}})}}}},
       "invalid args `options` for command `open`: missing field `name`"},
      {"open",
       {{"options",
         {{"filters", Json::array({Json{{"name", "Images"}, {"extensions", Json::array({1})}}})}}}},
       "invalid args `options` for command `open`: invalid type: integer `1`, expected a string"},
      {"confirm", Json::object(),
       "invalid args `message` for command `confirm`: command confirm missing required key "
       "message"},
      {"confirm",
       {{"message", true}},
       "invalid args `message` for command `confirm`: invalid type: boolean `true`, expected a "
       "string"},
      {"open",
       {{"options", {{"title", std::string(300, 't')}}}},
       "invalid args `options` for command `open`: `title` is longer than 256 bytes"},
  };
  // Both seen fields are reset before every case, so a backend call in any one case shows up in
  // that case's checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    backend_->seen_message = "untouched";
    backend_->seen_options.title = "untouched";
    const commands::CommandResult result = answer_to(c.command, c.args);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(backend_->seen_message, "untouched");
    EXPECT_EQ(backend_->seen_options.title, "untouched");
  }
}

// The backend's boolean is the answer's value, for true and false alike.
TEST_F(DialogBridgeTest, ConfirmAnswersTheQuestion) {
  for (bool answer : {true, false}) {
    backend_->answer = answer;
    const commands::CommandResult result = answer_to("confirm", {{"message", "Delete Amp build?"}});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.value, answer);
    EXPECT_EQ(backend_->seen_message, "Delete Amp build?");
  }
}

// Unlike a title, a long question is cut rather than refused: "Delete " (7 bytes) plus
// kMaxQuestionBytes - 10 q's plus the 3-byte ellipsis is exactly kMaxQuestionBytes bytes.
TEST_F(DialogBridgeTest, AsksALongQuestionCutToFit) {
  backend_->answer = true;
  const commands::CommandResult result =
      answer_to("confirm", {{"message", "Delete " + std::string(10'000'000, 'q') + "?"}});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value, true);
  EXPECT_EQ(backend_->seen_message,
            "Delete " + std::string(kMaxQuestionBytes - 10, 'q') + "\u2026");
}

// message also goes through ask, as seen_message shows, but answers null whatever ask returns.
TEST_F(DialogBridgeTest, MessageIsShownAndAnsweredWithNull) {
  backend_->answer = true;
  const commands::CommandResult result = answer_to("message", {{"message", "Saved"}});
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.value, nullptr);
  EXPECT_EQ(backend_->seen_message, "Saved");
}

// Other dialog names, a name differing only in case, and the empty name all make handle() return
// false and leave the responder unanswered.
TEST_F(DialogBridgeTest, LeavesUnknownCommandsAlone) {
  for (const char* name : {"save", "ask", "Open", ""}) {
    commands::CommandRequest request;
    request.name = name;
    request.args = {{"options", Json::object()}};
    request.responder = commands::Responder([](commands::CommandResult) {});
    EXPECT_FALSE(bridge_.handle(request)) << name;
    EXPECT_FALSE(request.responder.answered()) << name;
  }
}

// The exception's what() text becomes the failed answer's error.
TEST_F(DialogBridgeTest, BackendFailureBecomesTheAnswer) {
  backend_->fail = true;
  const commands::CommandResult result = answer_to("open", {{"options", Json::object()}});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "the portal is gone");
}

// pick stays blocked until close_dialog is set; a zero wait finding no answer shows handle()
// returned first, and setting the promise then lets the picked path through.
TEST_F(DialogBridgeTest, HandleReturnsWhileTheDialogIsOpen) {
  std::promise<void> close_dialog;
  backend_->release = close_dialog.get_future().share();
  backend_->picked = std::vector{at("picked.png")};
  std::future<commands::CommandResult> answer = send("open", {{"options", Json::object()}});
  // Had handle() waited for the dialog, the answer would be here already.
  EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout);
  close_dialog.set_value();
  ASSERT_EQ(answer.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(answer.get().value, at("picked.png"));
}

}  // namespace
}  // namespace tarnwick::bridges::dialog
