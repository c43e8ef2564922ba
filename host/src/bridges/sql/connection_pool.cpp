#include "bridges/sql/connection_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tarnwick::bridges::sql {

using Clock = std::chrono::steady_clock;

ConnectionPool::ConnectionPool(std::filesystem::path file, SqlBridgeOptions options)
    : file_(std::move(file)),
      options_(std::move(options)),
      settings_{options_.busy_timeout, options_.statement_cache_capacity},
      timer_([this] { refuse_late_jobs(); }) {}

ConnectionPool::~ConnectionPool() { close(); }

void ConnectionPool::submit(PoolJob job) {
  std::unique_lock lock(mutex_);
  if (closing_) {
    lock.unlock();
    job.responder.reject(std::string(kPoolClosedText));
    return;
  }
  queue_.push_back({std::move(job), Clock::now() + options_.acquire_timeout});
  const std::size_t limit = std::max<std::size_t>(options_.max_connections, 1);
  if (queue_.size() > free_workers_ && workers_.size() < limit) {
    try {
      workers_.emplace_back([this] { serve_jobs(); });
      ++free_workers_;
    } catch (const std::system_error& error) {
      // With a worker running the job waits for it; with none it never runs.
      if (workers_.empty()) {
        Waiting stranded = std::move(queue_.back());
        queue_.pop_back();
        lock.unlock();
        stranded.job.responder.reject(error.what());
        return;
      }
    }
  }
  if (queue_.size() > free_workers_) queue_changed_.notify_one();
  job_queued_.notify_one();
}

void ConnectionPool::close() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    workers.swap(workers_);
  }
  job_queued_.notify_all();
  for (auto& worker : workers) worker.join();

  std::deque<Waiting> left;
  {
    std::lock_guard lock(mutex_);
    timer_stopping_ = true;
    left.swap(queue_);
  }
  queue_changed_.notify_all();
  if (timer_.joinable()) timer_.join();
  // Only when no worker ever started; each job still gets its one answer.
  for (auto& waiting : left) waiting.job.responder.reject(std::string(kPoolClosedText));
}

void ConnectionPool::serve_jobs() {
  std::unique_ptr<Connection> connection;
  Clock::time_point last_used;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (closing_) break;
      if (!connection) {
        job_queued_.wait(lock);
      } else if (job_queued_.wait_until(lock, last_used + options_.idle_timeout) ==
                     std::cv_status::timeout &&
                 queue_.empty() && !closing_) {
        std::unique_ptr<Connection> idle = std::move(connection);
        lock.unlock();
        idle.reset();
        lock.lock();
      }
      continue;
    }
    PoolJob job = std::move(queue_.front().job);
    queue_.pop_front();
    --free_workers_;
    lock.unlock();
    shell::CommandResult result = serve(job, connection, last_used);
    lock.lock();
    ++free_workers_;
    lock.unlock();
    job.responder.respond(std::move(result));
    lock.lock();
  }
  lock.unlock();
  connection.reset();
}

shell::CommandResult ConnectionPool::serve(PoolJob& job, std::unique_ptr<Connection>& connection,
                                           Clock::time_point& last_used) const {
  const auto now = Clock::now();
  if (connection && (now - last_used >= options_.idle_timeout || worn_out(*connection, now))) {
    connection.reset();
  }
  if (!connection) {
    try {
      connection = std::make_unique<Connection>(file_, settings_);
    } catch (const std::exception& error) {
      return shell::CommandResult::failure(error.what());
    }
  }
  if (options_.before_statement) options_.before_statement();
  shell::CommandResult result = job.run(*connection);
  last_used = Clock::now();
  if (worn_out(*connection, last_used)) connection.reset();
  return result;
}

bool ConnectionPool::worn_out(const Connection& connection, Clock::time_point now) const {
  return now - connection.opened_at() >= options_.max_lifetime;
}

// The first free_workers_ jobs of the queue are as good as taken: a free
// worker (perhaps one still starting) will run each. Only the jobs behind
// them wait for a connection, and only they can time out.
void ConnectionPool::refuse_late_jobs() {
  std::unique_lock lock(mutex_);
  while (!timer_stopping_) {
    if (queue_.size() <= free_workers_) {
      queue_changed_.wait(lock);
      continue;
    }
    const auto first_waiting = queue_.begin() + static_cast<std::ptrdiff_t>(free_workers_);
    const auto deadline = first_waiting->deadline;
    if (Clock::now() < deadline) {
      queue_changed_.wait_until(lock, deadline);
      continue;
    }
    PoolJob late = std::move(first_waiting->job);
    queue_.erase(first_waiting);
    lock.unlock();
    late.responder.reject(std::string(kPoolTimedOutText));
    lock.lock();
  }
}

}  // namespace tarnwick::bridges::sql
