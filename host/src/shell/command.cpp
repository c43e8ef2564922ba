/*
 * Responder wraps a sink in mutex-guarded shared State, so at most one result reaches it. The
 * first respond call takes the sink, and later calls return without effect.
 */
#include "shell/command.h"

#include <mutex>

namespace tarnwick::shell {

struct Responder::State {
  std::mutex mutex;
  Sink sink;
  bool answered = false;
};

Responder::Responder(Sink sink) : state_(std::make_shared<State>()) {
  state_->sink = std::move(sink);
}

void Responder::respond(CommandResult result) const {
  if (!state_) return;
  Sink sink;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->answered) return;
    state_->answered = true;
    sink = std::move(state_->sink);
  }
  // The sink runs after the lock is released, so it can call answered() without deadlocking.
  if (sink) sink(std::move(result));
}

bool Responder::answered() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->answered;
}

}  // namespace tarnwick::shell
