/*
 * Runs tarnwick-bridge-cli, found next to the running test program, as a child process with one
 * pipe to its standard input and one from its standard output. XDG_DATA_HOME is replaced by the
 * given folder. send writes whole lines. read_line splits the output at line breaks, keeps any
 * partial line in pending_ between calls, and gives up at a deadline. wait_for_exit polls waitpid
 * and keeps the status, so the destructor kills and reaps only a child not already reaped. The
 * free functions build JSON request lines for the sql plugin commands on sqlite:tarnwick.db.
 */
#include "reliability/bridge_cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace tarnwick::reliability {

namespace {

std::filesystem::path bridge_cli() {
  // /proc/self/exe is a link to the running test program, so the CLI is looked up in that
  // program's folder.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tarnwick-bridge-cli";
}

using Clock = std::chrono::steady_clock;

}  // namespace

BridgeCliProcess::BridgeCliProcess(const std::filesystem::path& data_home) {
  // A write to a program that was killed must fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  int to_child[2];
  int from_child[2];
  // O_CLOEXEC keeps these ends out of any program exec'd later, such as a second CLI. The
  // duplicates that dup2 makes in the child do not carry the flag and so stay open.
  if (pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    throw std::runtime_error("pipe failed");
  }
  // Made before the fork: the child of a threaded process may only exec.
  const std::string program = bridge_cli().string();
  // The given folder goes first, and the loop skips any inherited XDG_DATA_HOME, so the child sees
  // exactly one value.
  std::vector<std::string> variables = {"XDG_DATA_HOME=" + data_home.string()};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::string_view(*variable).starts_with("XDG_DATA_HOME=")) continue;
    variables.emplace_back(*variable);
  }
  std::vector<char*> environment;
  // These pointers point into variables, which must stay alive until execve.
  for (auto& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_ = fork();
  if (pid_ == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    execve(program.c_str(), arguments, environment.data());
    // Status 127 reports an exec that failed.
    _exit(127);
  }
  // The parent closes the child's ends. The output then reaches end of file once the child exits,
  // and closing input_ is the only thing that gives the child end of input.
  close(to_child[0]);
  close(from_child[1]);
  input_ = to_child[1];
  output_ = from_child[0];
  // The pipe ends are closed even when the fork failed, before the error is thrown.
  if (pid_ < 0) {
    close(input_);
    close(output_);
    throw std::runtime_error("fork failed");
  }
}

BridgeCliProcess::~BridgeCliProcess() {
  // Only an unreaped child is killed. A pid that has already been reaped could by then belong to
  // another process.
  if (!status_) {
    kill(pid_, SIGKILL);
    wait_for_exit(std::chrono::minutes(1));
  }
  close_input();
  // output_ was never closed before this point, while close_input may already have run.
  close(output_);
}

bool BridgeCliProcess::send(const std::string& line) {
  std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(input_, text.data() + done, text.size() - done);
    // An interrupted write is retried with the same offset.
    if (written < 0 && errno == EINTR) continue;
    // With SIGPIPE ignored, a write to a child that has exited fails with EPIPE instead of ending
    // the test, and send returns false.
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

std::optional<std::string> BridgeCliProcess::read_line(std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    // A complete line already buffered is returned without reading or waiting.
    if (auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    // The time left is recomputed on each pass, so the whole call stays within patience however
    // many partial reads it takes. For example, with 30 s of patience and 12 s gone, poll waits at
    // most 18000 ms.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd ready{output_, POLLIN, 0};
    // On a timeout or an interrupted poll, the loop rechecks the buffer and the deadline.
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // At end of output, text after the last line break stays in pending_ and is never returned.
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

void BridgeCliProcess::close_input() {
  if (input_ >= 0) close(input_);
  // Marking input_ as closed makes a second call, including the destructor's, do nothing.
  input_ = -1;
}

void BridgeCliProcess::kill_hard() { kill(pid_, SIGKILL); }

std::optional<int> BridgeCliProcess::wait_for_exit(std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  while (!status_) {
    int status = 0;
    // WNOHANG keeps each check from blocking. The loop sleeps 2 ms between checks until the child
    // is reaped or the deadline passes.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Once stored, the status is returned at once by later calls and stops the destructor from
      // killing.
      status_ = status;
    } else if (Clock::now() >= deadline) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return status_;
}

// Each request is one JSON object on a single line, as dump writes it: the id, the command and its
// arguments.
std::string load_request(int id) {
  return nlohmann::json{
      {"id", id}, {"cmd", "plugin:sql|load"}, {"args", {{"db", "sqlite:tarnwick.db"}}}}
      .dump();
}

// values_json is parsed, so it goes into the request as a JSON value rather than a string. Text
// that is not valid JSON makes parse throw.
std::string execute_request(int id, const std::string& query, const std::string& values_json) {
  return nlohmann::json{{"id", id},
                        {"cmd", "plugin:sql|execute"},
                        {"args",
                         {{"db", "sqlite:tarnwick.db"},
                          {"query", query},
                          {"values", nlohmann::json::parse(values_json)}}}}
      .dump();
}

std::string select_request(int id, const std::string& query) {
  return nlohmann::json{{"id", id},
                        {"cmd", "plugin:sql|select"},
                        {"args", {{"db", "sqlite:tarnwick.db"}, {"query", query}}}}
      .dump();
}

}  // namespace tarnwick::reliability
