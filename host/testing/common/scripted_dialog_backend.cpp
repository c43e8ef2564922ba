#include "common/scripted_dialog_backend.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "diagnostics/line_writer.h"

namespace tarnwick::testing {

using nlohmann::json;

namespace {

std::optional<json> parse(const std::string& line) {
  json value = json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<std::vector<std::string>> as_paths(const json& value) {
  if (value.is_string()) return std::vector<std::string>{value.get<std::string>()};
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> paths;
  for (const json& item : value) {
    if (!item.is_string()) return std::nullopt;
    paths.push_back(item.get<std::string>());
  }
  return paths;
}

}  // namespace

ScriptedDialogBackend::ScriptedDialogBackend(std::filesystem::path answers_file)
    : ScriptedDialogBackend(std::move(answers_file), std::cerr) {}

ScriptedDialogBackend::ScriptedDialogBackend(std::filesystem::path answers_file,
                                             std::ostream& diagnostics)
    : answers_file_(std::move(answers_file)), diagnostics_(diagnostics) {}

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
  if (value && value->is_null()) return std::nullopt;
  if (value) {
    if (auto paths = as_paths(*value)) return paths;
  }
  diagnostics::write_line(
      diagnostics_, "scripted dialog: picker answer is not null, a path or a list of paths: " +
                        *line + " (taken as cancelled)");
  return std::nullopt;
}

bool ScriptedDialogBackend::ask(const std::string&) {
  std::lock_guard lock(mutex_);
  const std::optional<std::string> line = next_line();
  if (!line) return false;
  const std::optional<json> value = parse(*line);
  if (value && value->is_boolean()) return value->get<bool>();
  diagnostics::write_line(diagnostics_, "scripted dialog: question answer is not true or false: " +
                                            *line + " (taken as no)");
  return false;
}

}  // namespace tarnwick::testing
