// Dialogs answered from a file instead of a user, for the test hosts
// (TARNWICK_TEST_DIALOG_ANSWERS=FILE, TARNWICK_TEST_QUESTION_LOG=FILE).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <mutex>

#include "bridges/dialog/dialog_backend.h"

namespace tarnwick::testing {

// Every dialog, picker or question, consumes the next line of the answers
// file, which holds one JSON value per line:
//   picker:   null (cancelled), "PATH" (one path) or ["PATH", ...];
//   question: true (yes) or false (no);
//   either:   {"fail": "TEXT"}, the dialog fails with TEXT, as one that
//             cannot be shown does.
// With no line left the picker is cancelled and the question answered no.
// A line that is not one of the values above counts as that same answer and
// is reported on the diagnostics stream. The file is read again at every
// dialog, so lines appended while the host runs are seen. An empty file
// path means no file: every dialog takes the no-line-left answer.
//
// Each question asked, with the text the dialog would show, is appended to
// the question log (when there is one) as one JSON string per line.
//
// Any thread; dialogs are answered one at a time, in the order they ask.
class ScriptedDialogBackend final : public bridges::dialog::DialogBackend {
 public:
  explicit ScriptedDialogBackend(std::filesystem::path answers_file,
                                 std::filesystem::path question_log = {});
  // diagnostics must outlive the backend.
  ScriptedDialogBackend(std::filesystem::path answers_file, std::ostream& diagnostics,
                        std::filesystem::path question_log = {});

  [[nodiscard]] std::optional<std::vector<std::string>> pick(
      const bridges::dialog::OpenDialogOptions& options) override;
  [[nodiscard]] bool ask(const std::string& message) override;

 private:
  // The next line, or nothing when the file has none left.
  [[nodiscard]] std::optional<std::string> next_line();
  void log_question(const std::string& message);

  std::mutex mutex_;
  std::filesystem::path answers_file_;
  std::filesystem::path question_log_;
  std::ostream& diagnostics_;
  std::size_t consumed_ = 0;
};

}  // namespace tarnwick::testing
