#include "bridges/dialog/dialog_bridge.h"

#include <exception>
#include <functional>
#include <stdexcept>

#include "bridges/dialog/dialog_options.h"
#include "commands/arguments.h"

namespace tarnwick::bridges::dialog {

namespace {

// Dialogs are modal, so one worker is busy at a time in practice; the second
// keeps a question from waiting behind a picker the page has not seen close.
constexpr std::size_t kWorkers = 2;

void answer_from(commands::TaskPool& workers, commands::Responder responder,
                 std::function<commands::Json()> work) {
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
                           std::shared_ptr<local_assets::AllowedPaths> allowed_paths)
    : backend_(std::move(backend)),
      allowed_paths_(std::move(allowed_paths)),
      workers_(kWorkers, "the dialog bridge's worker thread") {
  if (!backend_ || !allowed_paths_) {
    throw std::invalid_argument("the dialog bridge needs a dialog backend and an allowed set");
  }
}

DialogBridge::~DialogBridge() = default;

bool DialogBridge::handle(commands::CommandRequest& request) {
  using Command = void (DialogBridge::*)(commands::CommandRequest&);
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
  } catch (const commands::InvalidArgs& error) {
    request.responder.reject(error.what());
  }
  return true;
}

void DialogBridge::open(commands::CommandRequest& request) {
  OpenDialogOptions options = read_open_dialog_options(
      commands::required_value(request.args, "options", request.name), request.name);
  answer_from(workers_, request.responder,
              [this, options = std::move(options)]() -> commands::Json {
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
                return commands::Json(*picked);
              });
}

void DialogBridge::confirm(commands::CommandRequest& request) {
  std::string text = read_question_text(request.args, request.name);
  answer_from(workers_, request.responder,
              [this, text = std::move(text)]() -> commands::Json { return backend_->ask(text); });
}

// The grant refuses this command, so it comes here only from a host that
// grants it. The backend has no plain message box; the question stands in
// for one and its answer is of no interest.
void DialogBridge::message(commands::CommandRequest& request) {
  std::string text = read_question_text(request.args, request.name);
  answer_from(workers_, request.responder, [this, text = std::move(text)]() -> commands::Json {
    // A message box has only one answer, so the question's is dropped.
    (void)backend_->ask(text);
    return nullptr;
  });
}

}  // namespace tarnwick::bridges::dialog
