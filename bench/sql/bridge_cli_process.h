// tarnwick-bridge-cli as a child process: one request line written to its
// input, one answer line read from its output.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sql/unique_fd.h"

namespace tarnwick::bench {

// Where the program is: $TARNWICK_BRIDGE_CLI when set, else the one built
// beside this benchmark.
std::filesystem::path bridge_cli_program();

class BridgeCliProcess {
 public:
  // Starts program with XDG_DATA_HOME set to data_home, its input and output
  // on pipes and its error stream shared with ours. Throws
  // std::system_error when it cannot be started.
  BridgeCliProcess(const std::filesystem::path& program, const std::filesystem::path& data_home);
  // Closes its input, which ends it, and waits for it.
  ~BridgeCliProcess();
  BridgeCliProcess(const BridgeCliProcess&) = delete;
  BridgeCliProcess& operator=(const BridgeCliProcess&) = delete;

  // Writes request (one line, without its newline) and answers the next
  // output line, without its newline; valid until the next exchange. Throws
  // std::runtime_error when the program has gone.
  std::string_view exchange(std::string_view request);

 private:
  void write_all(std::string_view bytes);
  std::string_view read_line();

  pid_t pid_ = -1;
  UniqueFd to_child_;
  UniqueFd from_child_;
  std::string outgoing_;  // the request line being written
  static constexpr std::size_t kReadChunk = 64 * 1024;
  std::vector<char> chunk_;  // what one read() fills
  std::string received_;
  std::size_t line_start_ = 0;  // where the unread part of received_ begins
};

}  // namespace tarnwick::bench
