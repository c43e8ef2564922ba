/*
 * Runs tarnwick-bridge-cli as a child through posix_spawn, with its input and output each on a
 * pipe whose child end is duplicated onto standard input or output. Its environment is a copy of
 * ours with XDG_DATA_HOME replaced. Answers are read in chunks into received_, and a line is
 * handed out as a view into that buffer. That line is erased only when the next line is looked
 * for, so each view lasts until the next read. The destructor closes the input and reaps the
 * child, killing it after a minute.
 */
#include "common/bridge_cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace tarnwick::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The '=' is part of the prefix, so only entries for exactly this variable match.
constexpr std::string_view kDataHomeVariable = "XDG_DATA_HOME=";
constexpr std::size_t kReadChunk = 64 * 1024;

// Reads errno when called, so it must directly follow the failing call.
[[noreturn]] void fail_with_errno(const char* what) {
  throw std::system_error(errno, std::system_category(), what);
}

struct Pipe {
  system::FileDescriptor read_end;
  system::FileDescriptor write_end;
};

// Both ends are close-on-exec, and the child's dup2 copies on its standard input and output lack
// that flag. So the child holds no other pipe end and sees the end of its input once ours closes.
Pipe make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) fail_with_errno("pipe2");
  return Pipe{system::FileDescriptor(ends[0]), system::FileDescriptor(ends[1])};
}

// Ours, with XDG_DATA_HOME pointing at data_home.
std::vector<std::string> child_environment(const std::filesystem::path& data_home) {
  std::vector<std::string> variables;
  // Any existing XDG_DATA_HOME is dropped and one is appended, so the child sees exactly one.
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
    // The posix_spawn functions return an error number instead of setting errno, so it goes to
    // std::system_error directly.
    if (int rc = posix_spawn_file_actions_init(&actions_); rc != 0) {
      throw std::system_error(rc, std::system_category(), "posix_spawn_file_actions_init");
    }
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  void move_to(int fd, int target) {
    if (int rc = posix_spawn_file_actions_adddup2(&actions_, fd, target); rc != 0) {
      throw std::system_error(rc, std::system_category(), "posix_spawn_file_actions_adddup2");
    }
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The signals a test may have set aside (a full disk stood in for by a
// file-size limit ignores SIGXFSZ) start at their defaults in the program.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    if (int rc = posix_spawnattr_init(&attributes_); rc != 0) {
      throw std::system_error(rc, std::system_category(), "posix_spawnattr_init");
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    // The default set takes effect only with POSIX_SPAWN_SETSIGDEF among the flags.
    if (posix_spawnattr_setsigdefault(&attributes_, &defaults) != 0 ||
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF) != 0) {
      // A throwing constructor runs no destructor, so the attributes are released here.
      posix_spawnattr_destroy(&attributes_);
      throw std::runtime_error("posix_spawnattr_setsigdefault failed");
    }
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

BridgeCliProcess::BridgeCliProcess(const std::filesystem::path& program,
                                   const std::filesystem::path& data_home)
    : chunk_(kReadChunk) {
  // A write to a program that was killed must fail, not end the caller.
  ::signal(SIGPIPE, SIG_IGN);
  Pipe input = make_pipe();
  Pipe output = make_pipe();
  SpawnActions actions;
  actions.move_to(input.read_end.get(), STDIN_FILENO);
  actions.move_to(output.write_end.get(), STDOUT_FILENO);

  // envp points into these strings, which must outlive the posix_spawn call.
  std::vector<std::string> variables = child_environment(data_home);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};

  SpawnAttributes attributes;
  if (int rc = posix_spawn(&pid_, path.c_str(), actions.get(), attributes.get(), argv, envp.data());
      rc != 0) {
    throw std::system_error(rc, std::system_category(), "cannot start " + path);
  }
  // The child's ends, input.read_end and output.write_end, close when the Pipe locals go out of
  // scope, so from_child_ reaches its end once the child exits.
  to_child_ = std::move(input.write_end);
  from_child_ = std::move(output.read_end);
}

BridgeCliProcess::~BridgeCliProcess() {
  close_input();
  if (!wait_for_exit(std::chrono::minutes(1))) {
    kill_hard();
    // Killed, it ends: there is nothing more a destructor could do if not.
    (void)wait_for_exit(std::chrono::minutes(1));
  }
}

// Passing no deadline makes this block until a line arrives or the output ends.
std::string_view BridgeCliProcess::exchange(std::string_view request) {
  if (!send(request)) fail_with_errno("writing to tarnwick-bridge-cli");
  const auto end = next_line_end(std::nullopt);
  if (!end) throw std::runtime_error("tarnwick-bridge-cli ended without an answer");
  return take_line(*end);
}

bool BridgeCliProcess::send(std::string_view line) {
  // Partial writes are continued and EINTR is retried. With SIGPIPE ignored, a write to a program
  // that is gone returns an error, which gives false.
  outgoing_.assign(line).push_back('\n');
  std::string_view bytes = outgoing_;
  while (!bytes.empty()) {
    const ssize_t written = ::write(to_child_.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<std::string> BridgeCliProcess::read_line(std::chrono::milliseconds patience) {
  const auto end = next_line_end(Clock::now() + patience);
  if (!end) return std::nullopt;
  // Copied out, so the line outlives the next read.
  return std::string(take_line(*end));
}

std::optional<std::size_t> BridgeCliProcess::next_line_end(
    std::optional<Clock::time_point> deadline) {
  // The line handed out last time is done with.
  received_.erase(0, line_start_);
  line_start_ = 0;
  // searched skips bytes already scanned, so after "ab" with no newline the next search starts at
  // 2.
  std::size_t searched = 0;
  for (;;) {
    if (auto end = received_.find('\n', searched); end != std::string::npos) return end;
    searched = received_.size();
    // With a deadline, poll waits at most the time left, and a timeout or interrupted poll loops
    // back to the deadline check. Without one, read blocks.
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd ready{from_child_.get(), POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    }
    const ssize_t got = ::read(from_child_.get(), chunk_.data(), chunk_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail_with_errno("reading from tarnwick-bridge-cli");
    // At the end of the output, a trailing part without a newline is not returned.
    if (got == 0) return std::nullopt;
    received_.append(chunk_.data(), static_cast<std::size_t>(got));
  }
}

std::string_view BridgeCliProcess::take_line(std::size_t end) {
  // The newline is skipped too. Its erase waits for next_line_end so the returned view stays
  // valid.
  line_start_ = end + 1;
  return std::string_view(received_).substr(0, end);
}

// Closing our write end gives the child the end of its input.
void BridgeCliProcess::close_input() { to_child_.reset(); }

void BridgeCliProcess::limit_file_size(std::uintmax_t bytes) {
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (::prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) != 0) fail_with_errno("prlimit");
}

void BridgeCliProcess::kill_hard() {
  // Skipped once the child has been reaped, when pid_ may name another process.
  if (!status_) ::kill(pid_, SIGKILL);
}

std::optional<int> BridgeCliProcess::wait_for_exit(std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  // Polls waitpid without blocking every 2 ms. The status is kept in status_, so later calls
  // return it at once.
  while (!status_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = status;
      // NOLINTNEXTLINE(bugprone-branch-clone): same answer, another reason
    } else if (done < 0 && errno != EINTR) {
      return std::nullopt;  // not ours to reap (already reaped)
    } else if (Clock::now() >= deadline) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return status_;
}

}  // namespace tarnwick::testing
