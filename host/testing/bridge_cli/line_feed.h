// The lines of an input stream, read ahead by a thread of their own, so that
// the end of the input is seen while a request is still being answered.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tarnwick::testing {

class LineFeed {
 public:
  // Starts reading in. Throws std::system_error when the thread cannot start.
  explicit LineFeed(std::istream& in);
  // Waits for the reader when the input has ended; otherwise leaves it
  // blocked in its read (the process is ending) with nothing of this object.
  ~LineFeed();
  LineFeed(const LineFeed&) = delete;
  LineFeed& operator=(const LineFeed&) = delete;

  // The next line, waiting for it; nothing once the input has ended.
  std::optional<std::string> next();

  // Waits until answered is ready (true) or, first, until the input has
  // ended with no line left to read (false): then no request is coming
  // that could need the one still running.
  bool wait_for(std::future<void>& answered);

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> lines;
    bool ended = false;
  };
  static void read_lines(std::istream& in, const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::thread reader_;
};

}  // namespace tarnwick::testing
