#include "bridges/dialog/dialog_bridge.h"

#include <exception>
#include <functional>
#include <stdexcept>

#include "bridges/dialog/dialog_options.h"
#include "shell/arguments.h"

namespace tarnwick::bridges::dialog {

namespace {

// Dialogs are modal, so one worker is busy at a time in practice; the second
// keeps a question from waiting behind a picker the page has not seen close.
constexpr std::size_t kWorkers = 2;

void answer_from(shell::TaskPool& workers, shell::Responder responder,
                 std::function<shell::Json()> work) {
  workers.post([responder = std::move(responder), work = std::move(work)] {
    // A worker's task must not throw: every failure becomes the answer.
    try {
      responder.resolve(work());
    } catch (const std::exception& error) {
      responder.reject(error.what());
    } catch (...) {
      responder.reject("the dialog failed");
    }
  });
}

}  // namespace

DialogBridge::DialogBridge(std::shared_ptr<DialogBackend> backend,
                           std::shared_ptr<shell::AllowedPaths> allowed_paths)
    : backend_(std::move(backend)),
      allowed_paths_(std::move(allowed_paths)),
      workers_(kWorkers, "the dialog bridge's worker thread") {
  if (!backend_ || !allowed_paths_) {
    throw std::invalid_argument("the dialog bridge needs a dialog backend and an allowed set");
  }
}

DialogBridge::~DialogBridge() = default;

bool DialogBridge::handle(shell::CommandRequest& request) {
  using Command = void (DialogBridge::*)(shell::CommandRequest&);
  Command command = nullptr;
  if (request.name == "open") {
    command = &DialogBridge::open;
  } else if (request.name == "confirm") {
    command = &DialogBridge::confirm;
  } else if (request.name == "message") {
    command = &DialogBridge::message;
  }
  if (!command) return false;

  try {
    (this->*command)(request);
  } catch (const shell::InvalidArgs& error) {
    request.responder.reject(error.what());
  }
  return true;
}

void DialogBridge::open(shell::CommandRequest& request) {
  OpenDialogOptions options = read_open_dialog_options(
      shell::required_value(request.args, "options", request.name), request.name);
  answer_from(workers_, request.responder, [this, options = std::move(options)]() -> shell::Json {
    std::optional<std::vector<std::string>> picked = backend_->pick(options);
    if (!picked || picked->empty()) return nullptr;
    for (const std::string& path : *picked) {
      if (options.directory) {
        allowed_paths_->allow_directory(path);
      } else {
        allowed_paths_->allow_file(path);
      }
    }
    if (!options.multiple) return picked->front();
    return shell::Json(*picked);
  });
}

void DialogBridge::confirm(shell::CommandRequest& request) {
  std::string text = shell::required_string(request.args, "message", request.name);
  answer_from(workers_, request.responder,
              [this, text = std::move(text)]() -> shell::Json { return backend_->ask(text); });
}

// The grant refuses this command, so it comes here only from a host that
// grants it. The backend has no plain message box; the question stands in
// for one and its answer is of no interest.
void DialogBridge::message(shell::CommandRequest& request) {
  std::string text = shell::required_string(request.args, "message", request.name);
  answer_from(workers_, request.responder, [this, text = std::move(text)]() -> shell::Json {
    backend_->ask(text);
    return nullptr;
  });
}

}  // namespace tarnwick::bridges::dialog
