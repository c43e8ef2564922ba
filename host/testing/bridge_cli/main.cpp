// tarnwick-bridge-cli: the host's dispatcher, grant and bridges without a
// window, for the interface's tests. See json_lines_session.h for the
// protocol; `--dump-context` prints the application context and exits.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "bridge_cli/context_dump.h"
#include "bridge_cli/json_lines_session.h"
#include "common/recording_file_explorer.h"
#include "common/scripted_dialog_backend.h"
#include "startup/process_entry.h"
#include "system/folders.h"

namespace {

// Gives the variable's value as a path, or /dev/null when it is unset or empty. With /dev/null the
// scripted dialogs find no line, so every picker is cancelled and every question answered no, and
// the logs are written to nowhere.
std::filesystem::path file_from_environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? std::filesystem::path(value) : std::filesystem::path("/dev/null");
}

std::filesystem::path pictures_folder() {
  return tarnwick::system::user_home_folder() / "Pictures";
}

int run_bridge_cli(int argc, char** argv) {
  using namespace tarnwick;
  // Only an exact first argument "--dump-context" selects the dump. Any other argument, or none,
  // runs the request session.
  const bool dump_context = argc > 1 && std::string_view(argv[1]) == "--dump-context";

  startup::HostVariant variant;
  variant.dialogs = std::make_shared<testing::ScriptedDialogBackend>(
      file_from_environment("TARNWICK_TEST_DIALOG_ANSWERS"),
      file_from_environment("TARNWICK_TEST_QUESTION_LOG"));
  variant.explorer = std::make_shared<testing::RecordingFileExplorer>(
      file_from_environment("TARNWICK_TEST_REVEAL_LOG"));
  variant.pictures_folder = pictures_folder();
  if (dump_context) {
    // Prints the context indented by two spaces and tells the bridges the run has ended, as the
    // session does at the end of its input, then exits with 0.
    variant.run = [](context::AppContext app_context, startup::AppBuilder builder) {
      std::cout << testing::context_to_json(app_context).dump(2) << std::endl;
      builder.bridges.notify_exit();
      return 0;
    };
  } else {
    variant.run = [](context::AppContext app_context, startup::AppBuilder builder) {
      return testing::run_json_lines(std::move(app_context), std::move(builder), std::cin,
                                     std::cout);
    };
  }
  return startup::host_main(std::move(variant));
}

}  // namespace

int main(int argc, char** argv) {
  // argc and argv are captured by value, so the callable carries what run_bridge_cli needs.
  return tarnwick::startup::process_entry(argc, argv,
                                          [argc, argv] { return run_bridge_cli(argc, argv); });
}
