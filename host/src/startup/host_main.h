// Start-up: assembling the application from its bridges, the host's own
// command handler and the application context, then handing it to the
// window shell (or, for the test host, to a JSON-lines loop).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bridges/dialog/dialog_backend.h"
#include "commands/bridge_registry.h"
#include "commands/dispatcher.h"
#include "context/app_context.h"
#include "file_manager/file_explorer.h"
#include "local_assets/allowed_paths.h"

namespace tarnwick::startup {

// What host_main hands to the shell's build step besides the context.
struct AppBuilder {
  commands::BridgeRegistry bridges;
  commands::CommandHandler command_handler = [](commands::CommandRequest&) { return false; };
  std::string invoke_key;
  std::shared_ptr<local_assets::AllowedPaths> allowed_paths;
};

using ContextBuilder = std::function<void(context::AppContext&, const assets::PageAssets&)>;

// The pieces in which the program and its test hosts differ.
struct HostVariant {
  std::shared_ptr<bridges::dialog::DialogBackend> dialogs;
  std::shared_ptr<file_manager::FileExplorer> explorer;
  std::filesystem::path pictures_folder;
  // The shell's build step and event loop; returns the exit status. An
  // exception from it is a fatal stop (status 101).
  std::function<int(context::AppContext, AppBuilder)> run;
  // Only tests replace this, to see how start-up ends when the context fails.
  ContextBuilder build_context = context::build_app_context;
};

// Runs start-up in its fixed order and returns the exit status.
[[nodiscard]] int host_main(HostVariant variant);

}  // namespace tarnwick::startup
