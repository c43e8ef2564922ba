/*
 * Answers dialogs from a file of JSON lines. Each pick or ask takes the mutex, reopens the answers
 * file, takes the line after the consumed_ lines already used, and parses it without exceptions.
 * An unparsable or unexpected line is still consumed. It is reported on diagnostics_ and read as
 * cancel or no.
 */
#include "common/scripted_dialog_backend.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "diagnostics/line_writer.h"

namespace tarnwick::testing {

using nlohmann::json;

namespace {

[[nodiscard]] std::optional<json> parse(const std::string& line) {
  json value = json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// A lone string is one path. An array with any non-string item is refused whole, and [] gives an
// empty list rather than a cancel.
[[nodiscard]] std::optional<std::vector<std::string>> as_paths(const json& value) {
  if (value.is_string()) return std::vector<std::string>{value.get<std::string>()};
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> paths;
  for (const json& item : value) {
    if (!item.is_string()) return std::nullopt;
    paths.push_back(item.get<std::string>());
  }
  return paths;
}

// A line {"fail": TEXT} makes the dialog fail with TEXT.
void fail_if_asked_to(const json& value) {
  // Only an object whose "fail" is a string throws. {"fail": 3} falls through to the
  // unexpected-answer report.
  if (!value.is_object()) return;
  const auto failure = value.find("fail");
  if (failure != value.end() && failure->is_string()) {
    throw std::runtime_error(failure->get<std::string>());
  }
}

}  // namespace

ScriptedDialogBackend::ScriptedDialogBackend(std::filesystem::path answers_file,
                                             std::filesystem::path question_log)
    : ScriptedDialogBackend(std::move(answers_file), std::cerr, std::move(question_log)) {}

ScriptedDialogBackend::ScriptedDialogBackend(std::filesystem::path answers_file,
                                             std::ostream& diagnostics,
                                             std::filesystem::path question_log)
    : answers_file_(std::move(answers_file)),
      question_log_(std::move(question_log)),
      diagnostics_(diagnostics) {}

void ScriptedDialogBackend::log_question(const std::string& message) {
  if (question_log_.empty()) return;
  std::ofstream log(question_log_, std::ios::app);
  log << json(message).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

// Rereads the file from the start and skips consumed_ lines, and consumed_ grows only when a line
// is found. So with 2 lines used and 2 in the file nothing comes, and a third line appended later
// is the next answer.
std::optional<std::string> ScriptedDialogBackend::next_line() {
  if (answers_file_.empty()) return std::nullopt;
  std::ifstream file(answers_file_);
  std::string line;
  for (std::size_t index = 0; std::getline(file, line); ++index) {
    if (index == consumed_) {
      ++consumed_;
      return line;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> ScriptedDialogBackend::pick(
    const bridges::dialog::OpenDialogOptions&) {
  std::lock_guard lock(mutex_);
  const std::optional<std::string> line = next_line();
  if (!line) return std::nullopt;
  const std::optional<json> value = parse(*line);
  if (value) fail_if_asked_to(*value);
  // null means cancelled. A line that did not parse goes on to the report.
  if (value && value->is_null()) return std::nullopt;
  if (value) {
    if (auto paths = as_paths(*value)) return paths;
  }
  diagnostics::write_line(
      diagnostics_, "scripted dialog: picker answer is not null, a path or a list of paths: " +
                        *line + " (taken as cancelled)");
  return std::nullopt;
}

bool ScriptedDialogBackend::ask(const std::string& message) {
  std::lock_guard lock(mutex_);
  // The question is logged before its answer is taken, so it is recorded even when no line is left
  // or the line asks to fail.
  log_question(message);
  const std::optional<std::string> line = next_line();
  if (!line) return false;
  const std::optional<json> value = parse(*line);
  if (value) fail_if_asked_to(*value);
  // Only a JSON boolean counts, so the string "true" is answered no.
  if (value && value->is_boolean()) return value->get<bool>();
  diagnostics::write_line(diagnostics_, "scripted dialog: question answer is not true or false: " +
                                            *line + " (taken as no)");
  return false;
}

}  // namespace tarnwick::testing
