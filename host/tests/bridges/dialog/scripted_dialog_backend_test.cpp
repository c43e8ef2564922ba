/*
 * Tests ScriptedDialogBackend, a dialog backend for tests that answers each pick or ask with the
 * next line of an answers file, whichever kind of dialog comes next. A line is a JSON value: a
 * string or an array of strings answers a pick, a boolean answers an ask, null cancels a pick, and
 * an object with "fail" makes the dialog throw that text. A line that does not fit the dialog
 * reading it cancels that dialog and writes one line to the diagnostics stream, and an absent or
 * used-up file cancels silently. An optional log path receives each question asked, one JSON
 * string per line.
 */
#include "common/scripted_dialog_backend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "common/temporary_folder.h"

namespace tarnwick::testing {
namespace {

using bridges::dialog::OpenDialogOptions;
using Paths = std::optional<std::vector<std::string>>;

// answers writes the file into a fresh temporary folder; diagnostics_ captures the backend's
// reports so a test can count them.
class ScriptedDialogBackendTest : public ::testing::Test {
 protected:
  std::filesystem::path answers(std::string_view lines) { return folder_.write("answers", lines); }

  TemporaryFolder folder_;
  std::ostringstream diagnostics_;
};

// Picks and asks consume one shared sequence of lines; after the fifth line is used, pick answers
// nullopt and ask false, with nothing reported.
TEST_F(ScriptedDialogBackendTest, EachDialogTakesTheNextLine) {
  ScriptedDialogBackend backend(
      answers("\"/p/cover.png\"\ntrue\n[\"/p/a.png\",\"/p/b.png\"]\nnull\nfalse\n"), diagnostics_);
  EXPECT_EQ(backend.pick({}), (Paths{{"/p/cover.png"}}));
  EXPECT_TRUE(backend.ask("Delete?"));
  EXPECT_EQ(backend.pick({}), (Paths{{"/p/a.png", "/p/b.png"}}));
  EXPECT_EQ(backend.pick({}), Paths{});
  EXPECT_FALSE(backend.ask("Delete?"));
  // Nothing left: cancelled, and no.
  EXPECT_EQ(backend.pick({}), Paths{});
  EXPECT_FALSE(backend.ask("Delete?"));
  EXPECT_EQ(diagnostics_.str(), "");
}

// Four of the five lines do not fit: text that is not JSON, true for a pick, "yes" for an ask and
// an array of numbers each cancel and are reported once, the report quoting the bad line, and the
// fifth line is still read normally.
TEST_F(ScriptedDialogBackendTest, MalformedLineCancelsAndIsReported) {
  ScriptedDialogBackend backend(answers("{oops\ntrue\n\"yes\"\n[1]\n\"/p/x.png\"\n"), diagnostics_);
  EXPECT_EQ(backend.pick({}), Paths{});
  EXPECT_EQ(backend.pick({}), Paths{});  // true is no picker answer
  EXPECT_FALSE(backend.ask("Delete?"));  // nor "yes" an answer to a question
  EXPECT_EQ(backend.pick({}), Paths{});
  EXPECT_EQ(backend.pick({}), (Paths{{"/p/x.png"}}));
  const std::string reported = diagnostics_.str();
  EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 4) << reported;
  EXPECT_NE(reported.find("{oops"), std::string::npos) << reported;
}

// A fail line throws its text from ask and from pick alike; the log gets each question asked,
// including the one that threw, JSON-escaped with é kept as is.
TEST_F(ScriptedDialogBackendTest, FailsADialogWhenTheLineSaysSo) {
  const std::filesystem::path log = folder_.path() / "questions";
  ScriptedDialogBackend backend(
      answers("{\"fail\":\"no display\"}\n{\"fail\":\"the portal is gone\"}\ntrue\n"), diagnostics_,
      log);
  EXPECT_THROW(
      {
        try {
          (void)backend.ask("Delete \"Amp\"?");
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "no display");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_THROW((void)backend.pick({}), std::runtime_error);
  EXPECT_TRUE(backend.ask("Delete caf\u00e9?"));
  std::ifstream logged(log);
  const std::string text((std::istreambuf_iterator<char>(logged)),
                         std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "\"Delete \\\"Amp\\\"?\"\n\"Delete caf\u00e9?\"\n");
  EXPECT_EQ(diagnostics_.str(), "");
}

// With the file used up the second ask answers false, yet a line appended afterwards reaches the
// same backend, so lines are read as dialogs come rather than all at construction.
TEST_F(ScriptedDialogBackendTest, SeesLinesAppendedLater) {
  const std::filesystem::path file = answers("true\n");
  ScriptedDialogBackend backend(file, diagnostics_);
  EXPECT_TRUE(backend.ask("first?"));
  EXPECT_FALSE(backend.ask("second?"));
  std::ofstream(file, std::ios::app) << "true\n";
  EXPECT_TRUE(backend.ask("third?"));
}

// An empty path and a missing file both cancel every dialog without a report.
TEST_F(ScriptedDialogBackendTest, NoFileMeansEveryDialogIsCancelled) {
  for (const std::filesystem::path& file : {std::filesystem::path(), folder_.path() / "absent"}) {
    ScriptedDialogBackend backend(file, diagnostics_);
    EXPECT_EQ(backend.pick({}), Paths{});
    EXPECT_FALSE(backend.ask("Delete?"));
  }
  EXPECT_EQ(diagnostics_.str(), "");
}

}  // namespace
}  // namespace tarnwick::testing
