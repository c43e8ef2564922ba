/*
 * Drives the handler made by make_host_command_handler against a FakeExplorer that records every
 * launch. The tests check how reveal_path picks a launch kind, refuses bad arguments, hands
 * explorer errors back as the answer and ignores other command names. They also check how
 * RecordingFileExplorer logs launches. Before each test the fixture builds a temporary folder
 * holding files, a folder and three symlinks: to a file, to a folder and dangling. call wraps a
 * name and arguments in a CommandRequest whose responder stores the answer in an Outcome.
 */
#include "file_manager/reveal_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "common/recording_file_explorer.h"
#include "common/temporary_folder.h"
#include "context/grant.h"

namespace tarnwick::file_manager {
namespace {

namespace fs = std::filesystem;
using Kind = RevealLaunch::Kind;
using commands::Json;

// The launch is recorded before any throw, so a test sees the attempt even when the launch fails.
class FakeExplorer final : public FileExplorer {
 public:
  void launch(const RevealLaunch& launch) override {
    launches.push_back(launch);
    // When failure is set, its text becomes the LaunchError message, which
    // PassesTheExplorersFailureOn expects back verbatim as the result's error.
    if (failure) throw LaunchError(*failure);
  }
  std::vector<RevealLaunch> launches;
  std::optional<std::string> failure;
};

// handled is the handler's return value; answered turns true only if the responder ran.
struct Outcome {
  bool handled = false;
  bool answered = false;
  commands::CommandResult result;
};

class RevealPathTest : public ::testing::Test {
 protected:
  // Fields are built in declaration order, so explorer_ already exists when handler_ is made from
  // it here. Declaring handler_ first would hand over an empty pointer.
  RevealPathTest() : handler_(make_host_command_handler(explorer_)) {
    folder_.write("cover.png", "x");
    folder_.write("it's \"quoted\" and spaced.txt", "x");
    folder_.make_folder("album");
    fs::create_symlink(folder_.path() / "cover.png", folder_.path() / "link-to-file");
    fs::create_symlink(folder_.path() / "album", folder_.path() / "link-to-folder");
    // The target "gone" is never created, so this link stays dangling.
    fs::create_symlink(folder_.path() / "gone", folder_.path() / "dangling");
  }

  std::string at(const char* relative) const { return (folder_.path() / relative).string(); }

  Outcome call(std::string name, commands::Json args) {
    Outcome outcome;
    commands::CommandRequest request;
    request.name = std::move(name);
    request.args = std::move(args);
    // The responder writes into the local outcome by reference, so the tests rely on the handler
    // answering before it returns.
    request.responder = commands::Responder([&outcome](commands::CommandResult result) {
      outcome.answered = true;
      outcome.result = std::move(result);
    });
    outcome.handled = handler_(request);
    return outcome;
  }

  tarnwick::testing::TemporaryFolder folder_;
  std::shared_ptr<FakeExplorer> explorer_ = std::make_shared<FakeExplorer>();
  commands::CommandHandler handler_;
};

TEST_F(RevealPathTest, LaunchesByWhatThePathNames) {
  struct Case {
    std::string path;
    Kind kind;
  };
  // Only regular files and links to files are shown selected. Folders, dangling links, missing
  // paths, paths through a file, URLs, the empty string and option-like strings all go to the
  // default handler.
  const Case cases[] = {
      {at("cover.png"), Kind::show_file_selected},
      {at("it's \"quoted\" and spaced.txt"), Kind::show_file_selected},
      {at("link-to-file"), Kind::show_file_selected},
      {at("album"), Kind::open_with_default_handler},
      {at("link-to-folder"), Kind::open_with_default_handler},
      {at("dangling"), Kind::open_with_default_handler},
      {at("missing.png"), Kind::open_with_default_handler},
      {at("cover.png/inside"), Kind::open_with_default_handler},
      {"https://example.com/a b", Kind::open_with_default_handler},
      {"", Kind::open_with_default_handler},
      {"--help", Kind::open_with_default_handler},
      {"-rf " + at("cover.png"), Kind::open_with_default_handler},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    explorer_->launches.clear();
    const Outcome outcome = call("reveal_path", {{"path", c.path}});
    EXPECT_TRUE(outcome.handled);
    ASSERT_TRUE(outcome.answered);
    EXPECT_TRUE(outcome.result.ok);
    EXPECT_EQ(outcome.result.value, nullptr);
    // The launch carries the path exactly as given, so a link is passed as the link's own path,
    // not its target.
    EXPECT_EQ(explorer_->launches, (std::vector<RevealLaunch>{{c.kind, c.path}}));
  }
}

TEST_F(RevealPathTest, RefusesBadArgumentsWithoutLaunching) {
  struct Case {
    commands::Json args;
    std::string error;
  };
  // The embedded NUL case builds the string with an explicit length of 8 so the byte after the NUL
  // is kept. Argument errors name both the key and the command; the NUL error has its own wording.
  const Case cases[] = {
      {commands::Json::object(),
       "invalid args `path` for command `reveal_path`: command reveal_path missing required key "
       "path"},
      {{{"path", 5}},
       "invalid args `path` for command `reveal_path`: invalid type: integer `5`, expected a "
       "string"},
      {{{"path", nullptr}},
       "invalid args `path` for command `reveal_path`: invalid type: null, expected a string"},
      {{{"path", std::string("/tmp/a\0b", 8)}}, "nul byte found in provided data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    const Outcome outcome = call("reveal_path", c.args);
    EXPECT_TRUE(outcome.handled);
    ASSERT_TRUE(outcome.answered);
    EXPECT_FALSE(outcome.result.ok);
    EXPECT_EQ(outcome.result.error, c.error);
  }
  // Checked once after all cases: no bad argument reached the explorer.
  EXPECT_TRUE(explorer_->launches.empty());
}

TEST_F(RevealPathTest, PassesTheExplorersFailureOn) {
  explorer_->failure = "program not found";
  const Outcome outcome = call("reveal_path", {{"path", at("cover.png")}});
  ASSERT_TRUE(outcome.answered);
  EXPECT_FALSE(outcome.result.ok);
  EXPECT_EQ(outcome.result.error, "program not found");
}

// Each failure goes to the page as the call's answer and nowhere else.
TEST_F(RevealPathTest, AFailedRevealWritesNothingToTheErrorStream) {
  // The dispatcher is given the key "key", and each call carries the same invoke_key, so it gets
  // through to reveal_path. Anything the dispatcher writes as an error lands in errors.
  commands::BridgeRegistry no_bridges;
  std::ostringstream errors;
  commands::Dispatcher dispatcher(context::AccessAuthority({}, context::build_resolved_grant()),
                                  no_bridges, handler_, "key", errors);
  explorer_->failure = "No such file or directory (os error 2)";
  const Json failing_args[] = {
      Json::object(),
      {{"path", 5}},
      {{"path", std::string("/tmp/a\0b", 8)}},
      {{"path", at("cover.png")}},
  };
  for (const Json& args : failing_args) {
    SCOPED_TRACE(args.dump());
    std::optional<commands::CommandResult> answer;
    commands::IncomingCall call;
    call.invoke_key = "key";
    call.command = "reveal_path";
    call.args = args;
    ASSERT_TRUE(dispatcher.dispatch(
        std::move(call), commands::Responder([&](commands::CommandResult r) { answer = r; })));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
  }
  // An empty stream shows that the four failures, from argument and launch errors alike, went only
  // to the responder.
  EXPECT_EQ(errors.str(), "");
}

TEST_F(RevealPathTest, LeavesOtherNamesAlone) {
  // Names that differ by case, a trailing space, a suffix or a prefix are all ignored, so matching
  // is exact.
  for (const char* name :
       {"reveal", "Reveal_path", "reveal_path ", "reveal_paths", "plugin:reveal_path", ""}) {
    SCOPED_TRACE(name);
    const Outcome outcome = call(name, {{"path", at("cover.png")}});
    EXPECT_FALSE(outcome.handled);
    // An unhandled request is also left unanswered, with no launch.
    EXPECT_FALSE(outcome.answered);
  }
  EXPECT_TRUE(explorer_->launches.empty());
}

TEST_F(RevealPathTest, RecordingExplorerWritesOneLinePerLaunch) {
  const fs::path log = folder_.path() / "reveal.log";
  // No responder is set on these requests, so only the handler's return and the log are checked.
  commands::CommandHandler recorded =
      make_host_command_handler(std::make_shared<tarnwick::testing::RecordingFileExplorer>(log));
  for (const std::string& path : {at("cover.png"), std::string("https://example.com")}) {
    commands::CommandRequest request;
    request.name = "reveal_path";
    request.args = {{"path", path}};
    ASSERT_TRUE(recorded(request));
  }
  std::ifstream lines(log);
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  // The third read must fail, so exactly two lines were written, one per launch.
  EXPECT_FALSE(std::getline(lines, third));
  // Each line is a JSON object with the launch kind spelled as text and the path unchanged.
  EXPECT_EQ(Json::parse(first), (Json{{"kind", "show_file_selected"}, {"path", at("cover.png")}}));
  EXPECT_EQ(commands::Json::parse(second),
            (Json{{"kind", "open_with_default_handler"}, {"path", "https://example.com"}}));
}

}  // namespace
}  // namespace tarnwick::file_manager
