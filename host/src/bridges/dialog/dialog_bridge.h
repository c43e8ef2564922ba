// The dialog bridge, registered under "dialog": the file and folder picker
// ("open"), the yes/no question ("confirm") and the message behind the
// page's alert() ("message"). "save" is not offered.
#pragma once

#include <memory>

#include "bridges/dialog/dialog_backend.h"
#include "commands/bridge.h"
#include "commands/task_pool.h"
#include "local_assets/allowed_paths.h"

namespace tarnwick::bridges::dialog {

class DialogBridge final : public commands::Bridge {
 public:
  // backend and allowed_paths must not be null. Every file picked joins
  // allowed_paths, and every folder picked joins it with all below it.
  DialogBridge(std::shared_ptr<DialogBackend> backend,
               std::shared_ptr<local_assets::AllowedPaths> allowed_paths);
  ~DialogBridge() override;  // waits for dialogs still open

  std::string_view name() const override { return "dialog"; }

  // Reads the arguments on the calling thread (refusing bad ones at once)
  // and shows the dialog from a worker of the bridge's own, so the caller
  // never waits for the user. Answers:
  //   open    null when cancelled, else one path, or a list of paths when
  //           options.multiple is true;
  //   confirm true for yes, false for no or a closed question;
  //   message null once the message has been seen.
  [[nodiscard]] bool handle(commands::CommandRequest& request) override;

 private:
  void open(commands::CommandRequest& request);
  void confirm(commands::CommandRequest& request);
  void message(commands::CommandRequest& request);

  std::shared_ptr<DialogBackend> backend_;
  std::shared_ptr<local_assets::AllowedPaths> allowed_paths_;
  // Last, so that its workers have finished before the rest goes.
  commands::TaskPool workers_;
};

}  // namespace tarnwick::bridges::dialog
