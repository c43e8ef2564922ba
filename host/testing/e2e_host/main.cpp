// tarnwick-e2e-host: the program as the end-to-end tests drive it. Dialogs
// are answered from TARNWICK_TEST_DIALOG_ANSWERS and file-manager launches
// recorded in TARNWICK_TEST_REVEAL_LOG instead of shown or started;
// --automation lets WebKitWebDriver drive the web view.
#include <cstdlib>
#include <filesystem>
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

  startup::HostVariant variant;
  variant.dialogs = std::make_shared<testing::ScriptedDialogBackend>(
      file_from_environment("TARNWICK_TEST_DIALOG_ANSWERS"));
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
