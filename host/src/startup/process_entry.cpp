#include "startup/process_entry.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "diagnostics/line_writer.h"

namespace tarnwick::startup {

namespace {

constexpr int kStartupFailureStatus = 101;

// The handler cannot run on the stack that has just run out.
constexpr std::size_t kSignalStackSize = 64 * 1024;
alignas(16) char g_signal_stack[kSignalStackSize];

// Addresses whose fault means the main thread ran out of stack: the lowest
// page it may use and the gap the kernel keeps free below it (256 pages).
std::uintptr_t g_overflow_low = 0;
std::uintptr_t g_overflow_high = 0;
constexpr std::uintptr_t kKernelGuardPages = 256;

void write_error(const char* text) {
  // Only write(2): the handler may run with any lock of the C library held.
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

void on_fault(int signal_number, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (address >= g_overflow_low && address < g_overflow_high) {
    write_error("\nthread 'main' has overflowed its stack\nfatal runtime error: stack overflow\n");
    std::abort();
  }
  // Any other fault: with the default action back, the faulting instruction
  // runs again and the process crashes as it would have without the guard.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal_number, &plain, nullptr);
}

// Without the stack's bounds the guard stays off; the program runs as well.
void install_stack_overflow_guard() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* stack_low = nullptr;
  std::size_t stack_size = 0;
  const bool known = pthread_attr_getstack(&attributes, &stack_low, &stack_size) == 0;
  pthread_attr_destroy(&attributes);
  if (!known) return;

  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto low = reinterpret_cast<std::uintptr_t>(stack_low);
  const std::uintptr_t gap = kKernelGuardPages * page;
  g_overflow_low = low > gap ? low - gap : 0;
  g_overflow_high = low + page;

  stack_t signal_stack{};
  signal_stack.ss_sp = g_signal_stack;
  signal_stack.ss_size = sizeof g_signal_stack;
  if (sigaltstack(&signal_stack, nullptr) != 0) return;

  struct sigaction guard {};
  guard.sa_sigaction = on_fault;
  guard.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&guard.sa_mask);
  sigaction(SIGSEGV, &guard, nullptr);
  sigaction(SIGBUS, &guard, nullptr);
}

void on_file_size_limit(int) {}

// Under a file-size limit (`ulimit -f`) a write past it raises SIGXFSZ,
// which ends the process by default; with the signal handled the write
// fails with EFBIG instead, and the database answers that call as it would
// on a full disk. A handler rather than SIG_IGN: a disposition to ignore
// would pass on to every program the process starts, the web processes too.
void survive_file_size_limit() {
  struct sigaction handled {};
  handled.sa_handler = on_file_size_limit;
  handled.sa_flags = SA_RESTART;
  sigemptyset(&handled.sa_mask);
  sigaction(SIGXFSZ, &handled, nullptr);
}

[[noreturn]] void fail_main_thread(const std::string& description) {
  diagnostics::write_error_line(std::string("thread '") + kMainThreadName +
                                "' failed: " + description);
  std::exit(kStartupFailureStatus);
}

}  // namespace

int process_entry(int, char**, const std::function<int()>& body) {
  install_stack_overflow_guard();
  survive_file_size_limit();
  try {
    return body();
  } catch (const std::exception& error) {
    fail_main_thread(error.what());
  } catch (...) {
    fail_main_thread("unknown failure");
  }
}

}  // namespace tarnwick::startup
