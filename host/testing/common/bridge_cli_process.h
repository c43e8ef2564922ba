// tarnwick-bridge-cli as a child process with a data folder of its own:
// request lines written to its input, answer lines read from its output, and
// its end (closed input, or kill -9) awaited. Used by one thread at a time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/file_descriptor.h"

namespace tarnwick::testing {

class BridgeCliProcess {
 public:
  // Starts program with XDG_DATA_HOME set to data_home, its input and output
  // on pipes and its error stream shared with ours. Throws std::system_error
  // when it cannot be started.
  BridgeCliProcess(const std::filesystem::path& program, const std::filesystem::path& data_home);
  // Closes its input, which ends it, and reaps it; one that has not ended
  // within a minute is killed.
  ~BridgeCliProcess();
  BridgeCliProcess(const BridgeCliProcess&) = delete;
  BridgeCliProcess& operator=(const BridgeCliProcess&) = delete;

  // Writes request (one line, without its newline) and returns the next
  // output line, without its newline; valid until the next read. Throws
  // std::runtime_error when the program has gone.
  std::string_view exchange(std::string_view request);

  // Writes line and a line break; false once the program no longer reads.
  [[nodiscard]] bool send(std::string_view line);
  // The next answer line, or nothing when the output ends or nothing comes
  // within patience.
  [[nodiscard]] std::optional<std::string> read_line(std::chrono::milliseconds patience);

  void close_input();
  void kill_hard();
  // Sets the program's file-size limit (RLIMIT_FSIZE) to bytes, as `ulimit
  // -f` would have; it starts with the signal that limit raises at its
  // default, whatever ours is. Throws std::system_error.
  void limit_file_size(std::uintmax_t bytes);
  // The child's process id, for reading what /proc says of it.
  [[nodiscard]] pid_t pid() const { return pid_; }
  // The wait status once the program has ended, or nothing when it has not
  // ended within patience.
  [[nodiscard]] std::optional<int> wait_for_exit(std::chrono::milliseconds patience);

 private:
  // Where the next line ends in received_, reading more until it is there;
  // nothing when the output ends first or deadline passes.
  [[nodiscard]] std::optional<std::size_t> next_line_end(
      std::optional<std::chrono::steady_clock::time_point> deadline);
  std::string_view take_line(std::size_t end);

  pid_t pid_ = -1;
  std::optional<int> status_;
  system::FileDescriptor to_child_;
  system::FileDescriptor from_child_;
  std::string outgoing_;     // the request line being written
  std::vector<char> chunk_;  // what one read() fills
  std::string received_;
  std::size_t line_start_ = 0;  // where the unread part of received_ begins
};

}  // namespace tarnwick::testing
