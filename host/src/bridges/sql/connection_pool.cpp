#include "bridges/sql/connection_pool.h"

#include <algorithm>
#include <utility>

#include "bridges/sql/sql_error.h"
#include "system/thread_spawn.h"

namespace tarnwick::bridges::sql {

using Clock = std::chrono::steady_clock;

namespace {
// An interrupt that lands between two statements of a job is lost when the
// next one starts, so it is repeated until the job has ended.
constexpr auto kInterruptRepeat = std::chrono::milliseconds(10);

constexpr std::string_view kWorkerThread = "the sql bridge's connection thread";
constexpr std::string_view kTimerThread = "the sql bridge's timer thread";

void join_all(std::list<std::thread>& threads) {
  for (auto& thread : threads) {
    if (thread.joinable()) thread.join();
  }
  threads.clear();
}
}  // namespace

ConnectionPool::ConnectionPool(std::filesystem::path file, SqlBridgeOptions options)
    : file_(std::move(file)),
      options_(std::move(options)),
      settings_{options_.busy_timeout, options_.statement_cache_capacity, options_.max_value_bytes,
                options_.max_answer_bytes} {}

ConnectionPool::~ConnectionPool() { close(); }

void ConnectionPool::submit(PoolJob job) {
  std::unique_lock lock(mutex_);
  if (closing_) {
    lock.unlock();
    job.responder.reject(std::string(kPoolClosedText));
    return;
  }
  Workers ended;
  ended.swap(ended_workers_);
  queue_.push_back({std::move(job), Clock::now() + options_.acquire_timeout});
  try {
    start_threads_for_queued_job();
    if (queue_.size() > free_workers_) queue_changed_.notify_one();
    job_queued_.notify_one();
    lock.unlock();
  } catch (const system::ThreadSpawnError& refusal) {
    Waiting stranded = std::move(queue_.back());
    queue_.pop_back();
    lock.unlock();
    stranded.job.responder.reject(refusal.what());
  }
  // They have left their last lock: each join returns at once.
  join_all(ended);
}

void ConnectionPool::start_threads_for_queued_job() {
  const std::size_t limit = std::max<std::size_t>(options_.max_connections, 1);
  if (queue_.size() > free_workers_ && workers_.size() < limit) {
    const auto slot = workers_.emplace(workers_.end());
    try {
      // The worker first takes mutex_, which is held here: it finds its
      // slot filled in.
      *slot = system::spawn_thread(kWorkerThread, [this, slot] { serve_jobs(slot); });
      ++free_workers_;
    } catch (const system::ThreadSpawnError&) {
      workers_.erase(slot);
      // With a worker running the job waits for it; with none it never runs.
      if (workers_.empty()) throw;
    }
  }
  if (queue_.size() > free_workers_ && !timer_running_) {
    // A timer that has stopped running has left its last lock.
    if (timer_.joinable()) timer_.join();
    // A refusal is thrown on: without the timer nothing would refuse the
    // job when its wait runs out.
    timer_ = system::spawn_thread(kTimerThread, [this] { refuse_late_jobs(); });
    timer_running_ = true;
  }
}

void ConnectionPool::close() {
  Workers workers;
  std::deque<Waiting> refused;
  {
    std::unique_lock lock(mutex_);
    closing_ = true;
    job_queued_.notify_all();
    refused = wait_for_jobs_to_end(lock);
    workers.swap(workers_);
  }
  job_queued_.notify_all();
  for (auto& waiting : refused) waiting.job.responder.reject(std::string(kPoolClosedText));
  join_all(workers);
  {
    // The workers that ended by themselves, including the ones just joined
    // as they were ending.
    std::lock_guard lock(mutex_);
    workers.swap(ended_workers_);
  }
  join_all(workers);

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

void ConnectionPool::interrupt_from(Clock::time_point deadline) {
  {
    std::lock_guard lock(mutex_);
    if (!interrupt_from_ || deadline < *interrupt_from_) interrupt_from_ = deadline;
  }
  job_finished_.notify_all();
}

std::deque<ConnectionPool::Waiting> ConnectionPool::wait_for_jobs_to_end(
    std::unique_lock<std::mutex>& lock) {
  std::deque<Waiting> refused;
  // With no worker the queued jobs never run; close answers them.
  while (!workers_.empty() && (running_jobs_ > 0 || !queue_.empty())) {
    if (options_.while_close_waits) options_.while_close_waits();
    if (!interrupt_from_) {
      job_finished_.wait(lock);
    } else if (Clock::now() < *interrupt_from_) {
      job_finished_.wait_until(lock, *interrupt_from_);
    } else {
      while (!queue_.empty()) {
        refused.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
      for (Connection* connection : in_use_) connection->interrupt();
      if (running_jobs_ > 0) job_finished_.wait_for(lock, kInterruptRepeat);
    }
  }
  return refused;
}

void ConnectionPool::serve_jobs(Workers::iterator self) {
  std::unique_ptr<Connection> connection;
  Clock::time_point last_used;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (closing_) break;
      // A worker without a connection has nothing to keep: a new one starts
      // with the next job.
      if (!connection) {
        --free_workers_;
        break;
      }
      if (job_queued_.wait_until(lock, last_used + options_.idle_timeout) ==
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
    ++running_jobs_;
    lock.unlock();
    commands::CommandResult result = serve(job, connection, last_used);
    lock.lock();
    ++free_workers_;
    --running_jobs_;
    job_finished_.notify_all();
    // A timer with no job left waiting ends.
    if (timer_running_) queue_changed_.notify_all();
    lock.unlock();
    job.responder.respond(std::move(result));
    lock.lock();
  }
  // A close waits for the workers it finds in workers_; one that ends by
  // itself moves out, and whoever comes next joins it.
  if (!closing_) ended_workers_.splice(ended_workers_.end(), workers_, self);
  lock.unlock();
  connection.reset();
}

commands::CommandResult ConnectionPool::serve(PoolJob& job, std::unique_ptr<Connection>& connection,
                                              Clock::time_point& last_used) {
  const auto now = Clock::now();
  if (connection && (now - last_used >= options_.idle_timeout || worn_out(*connection, now))) {
    connection.reset();
  }
  if (file_.moved()) {
    connection.reset();
    return commands::CommandResult::failure(file_moved_text());
  }
  if (!connection) {
    try {
      connection = std::make_unique<Connection>(file_.path(), settings_);
    } catch (const SqlError& error) {
      return commands::CommandResult::failure(error.what());
    }
    // Moved while it opened: it has not read the file, so nothing of the log
    // at the path has met it.
    if (file_.moved()) {
      connection.reset();
      return commands::CommandResult::failure(file_moved_text());
    }
  }
  {
    std::lock_guard lock(mutex_);
    in_use_.push_back(connection.get());
  }
  if (options_.before_statement) options_.before_statement();
  commands::CommandResult result = job.run(*connection);
  {
    // Before the connection may close: interrupting a closed one is undefined.
    std::lock_guard lock(mutex_);
    std::erase(in_use_, connection.get());
  }
  last_used = Clock::now();
  if (worn_out(*connection, last_used) || !connection->reusable()) connection.reset();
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
    if (queue_.size() <= free_workers_) break;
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
  timer_running_ = false;
}

}  // namespace tarnwick::bridges::sql
