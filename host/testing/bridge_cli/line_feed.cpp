#include "bridge_cli/line_feed.h"

#include <chrono>
#include <utility>

namespace tarnwick::testing {

namespace {
// Lines read ahead at most: a client that floods the input waits on the pipe
// as it did when lines were read one at a time.
constexpr std::size_t kLinesAhead = 64;
// How often a wait for an answer looks at the input's end.
constexpr auto kEndCheck = std::chrono::milliseconds(20);
}  // namespace

LineFeed::LineFeed(std::istream& in)
    : state_(std::make_shared<State>()), reader_(&LineFeed::read_lines, std::ref(in), state_) {}

LineFeed::~LineFeed() {
  bool ended;
  {
    std::lock_guard lock(state_->mutex);
    ended = state_->ended;
  }
  if (ended) {
    reader_.join();
  } else {
    reader_.detach();
  }
}

void LineFeed::read_lines(std::istream& in, const std::shared_ptr<State>& state) {
  std::string line;
  while (std::getline(in, line)) {
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return state->lines.size() < kLinesAhead; });
    state->lines.push_back(std::move(line));
    state->changed.notify_all();
  }
  std::lock_guard lock(state->mutex);
  state->ended = true;
  state->changed.notify_all();
}

std::optional<std::string> LineFeed::next() {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return !state_->lines.empty() || state_->ended; });
  if (state_->lines.empty()) return std::nullopt;
  std::string line = std::move(state_->lines.front());
  state_->lines.pop_front();
  state_->changed.notify_all();
  return line;
}

bool LineFeed::wait_for(std::future<void>& answered) {
  while (answered.wait_for(kEndCheck) != std::future_status::ready) {
    std::lock_guard lock(state_->mutex);
    if (state_->ended && state_->lines.empty()) return false;
  }
  return true;
}

}  // namespace tarnwick::testing
