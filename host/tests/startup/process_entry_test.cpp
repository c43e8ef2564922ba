#include "startup/process_entry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "common/address_sanitizer.h"

namespace tarnwick::startup {
namespace {

int run(const std::function<int()>& body) {
  char name[] = "tarnwick";
  char* argv[] = {name, nullptr};
  return process_entry(1, argv, body);
}

TEST(ProcessEntry, AnswersTheExitStatusOfTheBody) {
  EXPECT_EQ(run([] { return 0; }), 0);
  EXPECT_EQ(run([] { return 3; }), 3);
}

// No limit (0) at run time, which the compiler cannot know.
volatile int g_depth_limit = 0;

// Each frame keeps a kilobyte that the compiler cannot drop.
int descend(int depth) {
  if (g_depth_limit != 0 && depth >= g_depth_limit) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return descend(depth + 1) + frame[0];
}

TEST(ProcessEntryDeathTest, AFailureThatEscapesEndsWith101AndNamesIt) {
  EXPECT_EXIT(run([]() -> int { throw std::runtime_error("no bridges"); }),
              ::testing::ExitedWithCode(101), "thread 'main' failed: no bridges");
  EXPECT_EXIT(run([]() -> int { throw 7; }), ::testing::ExitedWithCode(101),
              "thread 'main' failed: unknown failure");
}

// An unlimited stack would grow until memory runs out before it overflows.
void limit_stack_growth() {
  constexpr rlim_t kStack = 8 * 1024 * 1024;
  rlimit limit{};
  getrlimit(RLIMIT_STACK, &limit);
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kStack) {
    limit.rlim_cur = kStack;
    setrlimit(RLIMIT_STACK, &limit);
  }
}

TEST(ProcessEntryDeathTest, AStackOverflowOfTheMainThreadIsReportedAsOne) {
  EXPECT_EXIT(
      {
        limit_stack_growth();
        run([] { return descend(0); });
      },
      ::testing::KilledBySignal(SIGABRT), "thread 'main' has overflowed its stack");
}

TEST(ProcessEntryDeathTest, AnyOtherFaultStillCrashesAsAFault) {
  if (tarnwick::testing::kUnderAddressSanitizer) {
    GTEST_SKIP() << "the sanitizer build's UndefinedBehaviorSanitizer reports the null load "
                    "and aborts before the load can fault";
  }
  EXPECT_EXIT(run([] {
                volatile int* nowhere = nullptr;
                return *nowhere;
              }),
              ::testing::KilledBySignal(SIGSEGV), "");
}

// Writes past a file-size limit of 4 KiB through the process entry; exits 0
// when the write failed with EFBIG and the process went on.
[[noreturn]] void write_past_a_file_size_limit() {
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::exit(run([] {
    char name[] = "/tmp/tarnwick-file-size-limit-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    const std::vector<char> block(8192, 'x');
    const bool refused = write(fd, block.data(), block.size()) == 4096 &&
                         write(fd, block.data(), block.size()) == -1 && errno == EFBIG;
    std::cerr << (refused ? "refused" : "written") << std::endl;
    return refused ? 0 : 1;
  }));
}

// Under `ulimit -f` a write past the limit must fail as a full disk fails,
// not end the process with SIGXFSZ.
TEST(ProcessEntryDeathTest, AWritePastTheFileSizeLimitFailsAndTheProcessGoesOn) {
  EXPECT_EXIT(write_past_a_file_size_limit(), ::testing::ExitedWithCode(0), "refused");
}

}  // namespace
}  // namespace tarnwick::startup
