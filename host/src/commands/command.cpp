/*
 * Writes answer values as JSON text and carries each request's single answer. Every copy of a
 * Responder shares one State, whose flag is set under the mutex, so only the first respond reaches
 * the sink.
 */
#include "commands/command.h"

#include <mutex>

namespace tarnwick::commands {

void CommandResult::append_value_text(std::string& out) const {
  if (value_text) {
    out.append(*value_text);
  } else {
    out.append(dump_lenient(value));
  }
}

Json CommandResult::parsed_value() const { return value_text ? Json::parse(*value_text) : value; }

std::string dump_lenient(const Json& json) {
  // An indent of -1 gives compact output; false keeps non-ASCII unescaped; replace substitutes
  // invalid UTF-8 instead of throwing.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct Responder::State {
  std::mutex mutex;
  Sink sink;
  bool answered = false;
};

Responder::Responder(Sink sink) : state_(std::make_shared<State>()) {
  state_->sink = std::move(sink);
}

void Responder::respond(CommandResult result) const {
  // A default-constructed Responder has no state, so answering through it does nothing.
  if (!state_) return;
  Sink sink;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->answered) return;
    state_->answered = true;
    sink = std::move(state_->sink);
  }
  // The sink was moved out and is called after the lock is released, so it never runs while
  // holding the mutex.
  if (sink) sink(std::move(result));
}

bool Responder::answered() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->answered;
}

}  // namespace tarnwick::commands
