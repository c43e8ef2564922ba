// A fixed pool of worker threads on which blocking bridge work runs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace tarnwick::commands {

class TaskPool {
 public:
  // threads == 0 picks the number of cores, at least 2. thread_name says
  // in a failure which thread could not be started ("the sql bridge's
  // worker thread"): then the workers already started are joined and
  // system::ThreadSpawnError is thrown, so that the pool never leaves a
  // running thread without an owner.
  TaskPool(std::size_t threads, std::string_view thread_name);
  ~TaskPool();  // finishes queued tasks, then joins
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Queues task; any thread may call. A task must not throw.
  void post(std::function<void()> task);

 private:
  void run();
  void stop_and_join();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tarnwick::commands
