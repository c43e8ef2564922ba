// tarnwick-e2e-host: the program as the end-to-end tests drive it. Dialogs
// are answered from TARNWICK_TEST_DIALOG_ANSWERS (the questions' texts logged
// in TARNWICK_TEST_QUESTION_LOG) and file-manager launches recorded in
// TARNWICK_TEST_REVEAL_LOG instead of shown or started;
// --automation lets WebKitWebDriver drive the web view.
// TARNWICK_TEST_REPLY_FAULTS, a JSON object from command keys to a step
// ("answer_text", "hand_over" or "script_value"), makes answering every call
// of that command fail at that step (see gtk_shell::ReplyStep).
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/recording_file_explorer.h"
#include "common/scripted_dialog_backend.h"
#include "gtk_shell/gtk_shell.h"
#include "gtk_shell/user_folders.h"
#include "startup/host_main.h"
#include "startup/process_entry.h"

namespace {

constexpr std::string_view kAutomationFlag = "--automation";

// Unset means no file: every dialog cancelled, no launch recorded.
std::filesystem::path file_from_environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? std::filesystem::path(value) : std::filesystem::path();
}

tarnwick::gtk_shell::ReplyStep reply_step_named(const std::string& name) {
  using tarnwick::gtk_shell::ReplyStep;
  if (name == "answer_text") return ReplyStep::answer_text;
  if (name == "hand_over") return ReplyStep::hand_over;
  if (name == "script_value") return ReplyStep::script_value;
  throw std::invalid_argument("TARNWICK_TEST_REPLY_FAULTS names no step " + name);
}

tarnwick::gtk_shell::ReplyFault reply_fault_from_environment() {
  const char* value = std::getenv("TARNWICK_TEST_REPLY_FAULTS");
  if (!value || !*value) return {};
  std::map<std::string, tarnwick::gtk_shell::ReplyStep, std::less<>> faults;
  const nlohmann::json named = nlohmann::json::parse(value);
  for (const auto& [command, step] : named.items()) {
    faults.emplace(command, reply_step_named(step.get<std::string>()));
  }
  return [faults](std::string_view command, tarnwick::gtk_shell::ReplyStep step) {
    const auto found = faults.find(command);
    return found != faults.end() && found->second == step;
  };
}

bool asks_for_automation(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == kAutomationFlag) return true;
  }
  return false;
}

int run_e2e_host(int argc, char** argv) {
  using namespace tarnwick;
  gtk_shell::GtkShellOptions options;
  options.automation = asks_for_automation(argc, argv);
  options.reply_fault = reply_fault_from_environment();

  startup::HostVariant variant;
  variant.dialogs = std::make_shared<testing::ScriptedDialogBackend>(
      file_from_environment("TARNWICK_TEST_DIALOG_ANSWERS"),
      file_from_environment("TARNWICK_TEST_QUESTION_LOG"));
  variant.explorer = std::make_shared<testing::RecordingFileExplorer>(
      file_from_environment("TARNWICK_TEST_REVEAL_LOG"));
  variant.pictures_folder = gtk_shell::pictures_scope_folder();
  variant.run = [options](context::AppContext app_context, startup::AppBuilder builder) {
    return gtk_shell::run_gtk_application(std::move(app_context), std::move(builder), options);
  };
  return startup::host_main(std::move(variant));
}

}  // namespace

int main(int argc, char** argv) {
  return tarnwick::startup::process_entry(argc, argv,
                                          [argc, argv] { return run_e2e_host(argc, argv); });
}
