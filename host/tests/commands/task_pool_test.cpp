#include "commands/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>

#include "system/thread_spawn.h"

namespace tarnwick::commands {
namespace {

class TaskPoolSpawnTest : public ::testing::Test {
 protected:
  void TearDown() override { system::limit_thread_spawns_for_testing(std::nullopt); }
};

// The first worker runs when the second is refused: it must be stopped and
// joined before the failure leaves the constructor, or the process aborts.
TEST_F(TaskPoolSpawnTest, AWorkerThatCannotStartIsNamedAndTheOthersAreJoined) {
  for (std::size_t started : {0u, 1u, 2u}) {
    SCOPED_TRACE(started);
    system::limit_thread_spawns_for_testing(started);
    try {
      TaskPool pool(3, "the test's worker thread");
      ADD_FAILURE() << "the pool started with a worker missing";
    } catch (const system::ThreadSpawnError& error) {
      EXPECT_STREQ(error.what(),
                   "failed to spawn the test's worker thread: Resource temporarily unavailable");
    }
  }
}

TEST_F(TaskPoolSpawnTest, RunsEveryQueuedTaskBeforeItIsGone) {
  std::atomic<int> done{0};
  {
    TaskPool pool(2, "the test's worker thread");
    for (int i = 0; i < 100; ++i) pool.post([&done] { ++done; });
  }
  EXPECT_EQ(done.load(), 100);
}

}  // namespace
}  // namespace tarnwick::commands
