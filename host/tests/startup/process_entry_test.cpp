#include "startup/process_entry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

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

}  // namespace
}  // namespace tarnwick::startup
