/*
 * Runs posted tasks on fixed worker threads that share one locked queue: post appends a task and
 * wakes one worker, workers pop tasks and run them outside the lock, and stop_and_join sets
 * stopping_, wakes all workers and joins them.
 */
#include "commands/task_pool.h"

#include <algorithm>

#include "system/thread_spawn.h"

namespace tarnwick::commands {

TaskPool::TaskPool(std::size_t threads, std::string_view thread_name) {
  // hardware_concurrency may report 0; the max still gives 2.
  if (threads == 0) threads = std::max(2u, std::thread::hardware_concurrency());
  workers_.reserve(threads);
  try {
    for (std::size_t i = 0; i < threads; ++i) {
      workers_.push_back(system::spawn_thread(thread_name, [this] { run(); }));
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws.
    stop_and_join();
    throw;
  }
}

TaskPool::~TaskPool() { stop_and_join(); }

void TaskPool::stop_and_join() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void TaskPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue is empty here only once stopping_ is set, so every queued task runs before the
      // workers leave.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace tarnwick::commands
