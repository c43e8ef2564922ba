// One tarnwick-bridge-cli process, the program built beside the tests, with
// its own data folder: requests written to its input, answers read from its
// output, and its end (closed input, or kill -9) awaited.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick::reliability {

class BridgeCliProcess {
 public:
  // Starts the program with XDG_DATA_HOME set to data_home. Throws
  // std::runtime_error when it cannot.
  explicit BridgeCliProcess(const std::filesystem::path& data_home);
  // Kills the program if it still runs, and reaps it.
  ~BridgeCliProcess();
  BridgeCliProcess(const BridgeCliProcess&) = delete;
  BridgeCliProcess& operator=(const BridgeCliProcess&) = delete;

  // Writes line and a line break; false once the program no longer reads.
  bool send(const std::string& line);
  // The next answer line, or nothing when the output ends or nothing comes
  // within patience.
  std::optional<std::string> read_line(std::chrono::milliseconds patience);
  void close_input();
  void kill_hard();
  // The wait status once the program has ended, or nothing when it has not
  // ended within patience.
  std::optional<int> wait_for_exit(std::chrono::milliseconds patience);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;  // output read past the last line handed out
  std::optional<int> status_;
};

// A load, a statement or a close of the database "sqlite:tarnwick.db".
std::string load_request(int id);
std::string execute_request(int id, const std::string& query, const std::string& values_json);
std::string select_request(int id, const std::string& query);

}  // namespace tarnwick::reliability
