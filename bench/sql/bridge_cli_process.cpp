/*
 * Runs tarnwick-bridge-cli as a child process that is spoken to one line at a time. The
 * constructor spawns it with a copied environment and two pipes. The parent keeps only the write
 * end of the child's input and the read end of its output. exchange writes one request line, then
 * read_line returns the next newline-ended answer from received_. received_ keeps any bytes that
 * came after that newline for the next call. The destructor closes the child's input and then
 * reaps it.
 */
#include "sql/bridge_cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace tarnwick::bench {

namespace {

// The '=' is part of the prefix, so a variable such as XDG_DATA_HOME_X is not mistaken for this
// one.
constexpr std::string_view kDataHomeVariable = "XDG_DATA_HOME=";

// Reads errno when it throws, so it must be called straight after the call that failed.
[[noreturn]] void fail_with_errno(const char* what) {
  throw std::system_error(errno, std::system_category(), what);
}

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

Pipe make_pipe() {
  int ends[2];
  // With close-on-exec on both ends, the child keeps only the copies that were dup2'd onto its
  // standard input and output. Without it, the child would also hold the input's write end and
  // would never see end of input.
  if (::pipe2(ends, O_CLOEXEC) != 0) fail_with_errno("pipe2");
  return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Ours, with XDG_DATA_HOME pointing at data_home.
std::vector<std::string> child_environment(const std::filesystem::path& data_home) {
  // Drops any existing XDG_DATA_HOME and then appends ours, so the child gets exactly one. For
  // example, {HOME=/h, XDG_DATA_HOME=/a} with /tmp/x becomes {HOME=/h, XDG_DATA_HOME=/tmp/x}.
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with(kDataHomeVariable)) continue;
    variables.emplace_back(*entry);
  }
  variables.push_back(std::string(kDataHomeVariable) + data_home.string());
  return variables;
}

class SpawnActions {
 public:
  SpawnActions() {
    // The posix_spawn functions return their error number instead of setting errno, so rc is what
    // gets reported.
    if (int rc = posix_spawn_file_actions_init(&actions_); rc != 0) {
      throw std::system_error(rc, std::system_category(), "posix_spawn_file_actions_init");
    }
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  // In the child, fd is duplicated onto target. Unlike fd, the copy does not carry close-on-exec.
  void move_to(int fd, int target) {
    if (int rc = posix_spawn_file_actions_adddup2(&actions_, fd, target); rc != 0) {
      throw std::system_error(rc, std::system_category(), "posix_spawn_file_actions_adddup2");
    }
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::filesystem::path bridge_cli_program() {
  // An empty TARNWICK_BRIDGE_CLI counts as unset. When neither it nor the build path is given, the
  // path is empty.
  if (const char* chosen = std::getenv("TARNWICK_BRIDGE_CLI"); chosen != nullptr && *chosen) {
    return chosen;
  }
#ifdef TARNWICK_BRIDGE_CLI_PATH
  return TARNWICK_BRIDGE_CLI_PATH;
#else
  return {};
#endif
}

BridgeCliProcess::BridgeCliProcess(const std::filesystem::path& program,
                                   const std::filesystem::path& data_home)
    : chunk_(kReadChunk) {
  Pipe input = make_pipe();
  Pipe output = make_pipe();
  SpawnActions actions;
  actions.move_to(input.read_end.get(), STDIN_FILENO);
  actions.move_to(output.write_end.get(), STDOUT_FILENO);

  std::vector<std::string> variables = child_environment(data_home);
  std::vector<char*> envp;
  // envp points into the strings in variables, so variables must outlive the posix_spawn call.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};

  // posix_spawn takes the path as given and does no PATH search. The child gets no arguments
  // besides its own path.
  if (int rc = posix_spawn(&pid_, path.c_str(), actions.get(), nullptr, argv, envp.data());
      rc != 0) {
    throw std::system_error(rc, std::system_category(), "cannot start " + path);
  }
  // The child's ends close when input and output go out of scope. After that, only the child holds
  // them, so a read here sees end of file once the child exits.
  to_child_ = std::move(input.write_end);
  from_child_ = std::move(output.read_end);
}

BridgeCliProcess::~BridgeCliProcess() {
  to_child_.reset();
  int status = 0;
  // Reaps the child so it does not linger as a zombie. The call is retried when a signal
  // interrupts it, and the exit status is not used.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string_view BridgeCliProcess::exchange(std::string_view request) {
  // Reusing outgoing_ keeps its capacity from one exchange to the next.
  outgoing_.assign(request).push_back('\n');
  write_all(outgoing_);
  return read_line();
}

void BridgeCliProcess::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    // A write to a pipe may be partial, so the loop advances by what was written until every byte
    // has gone.
    const ssize_t written = ::write(to_child_.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail_with_errno("writing to tarnwick-bridge-cli");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string_view BridgeCliProcess::read_line() {
  // The line handed out last time is done with.
  received_.erase(0, line_start_);
  line_start_ = 0;
  std::size_t searched = 0;
  for (;;) {
    // searched skips bytes already scanned. For example, if received_ is "B" and a read appends
    // "C\n", the search starts at index 1, finds the newline at 2, and returns "BC".
    if (auto end = received_.find('\n', searched); end != std::string::npos) {
      line_start_ = end + 1;
      return std::string_view(received_).substr(0, end);
    }
    searched = received_.size();
    const ssize_t got = ::read(from_child_.get(), chunk_.data(), chunk_.size());
    // End of file before a newline means the child has stopped. Any partial line is dropped with
    // the exception.
    if (got == 0) throw std::runtime_error("tarnwick-bridge-cli ended without an answer");
    if (got < 0) {
      if (errno == EINTR) continue;
      fail_with_errno("reading from tarnwick-bridge-cli");
    }
    received_.append(chunk_.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace tarnwick::bench
