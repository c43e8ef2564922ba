// The connections of one database file, each served by a worker thread of
// its own. Opened lazily, up to the pool's limit; a request waits up to the
// acquire timeout for a free one. An idle pool holds no thread: a worker
// ends with its connection, and the timer that refuses late requests runs
// only while one waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bridges/sql/connection.h"
#include "bridges/sql/moved_database_file.h"
#include "bridges/sql/sql_bridge_options.h"
#include "commands/command.h"

namespace tarnwick::bridges::sql {

inline constexpr std::string_view kPoolTimedOutText =
    "pool timed out while waiting for an open connection";
inline constexpr std::string_view kPoolClosedText =
    "attempted to acquire a connection on a closed pool";

// One request to the pool.
struct PoolJob {
  // Runs on a worker with a connection that nobody else uses meanwhile; must
  // not throw.
  std::function<commands::CommandResult(Connection&)> run;
  // Receives the job's one answer: run's result, given once the connection
  // is free again (so that the caller's next request can have it), or the
  // reason no connection could be had.
  commands::Responder responder;
};

class ConnectionPool {
 public:
  // Opens nothing and starts no thread yet.
  ConnectionPool(std::filesystem::path file, SqlBridgeOptions options);
  // Closes the pool (see close).
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // Any thread; returns at once. The job runs when a connection is free
  // (opening one when fewer than the limit are open). It is refused with
  // kPoolTimedOutText when every connection stays busy for the whole acquire
  // timeout, with the database's error when a connection does not open, with
  // system::ThreadSpawnError's text when no thread could take it or time
  // its wait, and with kPoolClosedText once the pool is closing. Once the
  // file has moved (see file_moved), with database_moved_text.
  void submit(PoolJob job);

  // Any thread. True once the database file was found moved, renamed,
  // replaced or deleted since the pool first saw it; it stays so. From the
  // first job that finds it, every job is refused and no connection is
  // opened again (one on the path would meet the moved file's log there);
  // each open connection folds the log into the moved file as it closes,
  // the first at once.
  [[nodiscard]] bool file_moved() { return file_.moved(); }
  [[nodiscard]] std::string file_moved_text() const { return database_moved_text(file_.path()); }

  // Any thread but the pool's own. Takes no more jobs, lets the queued and
  // running ones finish (see interrupt_from), closes every connection and
  // returns when all its threads have ended. Calling it again does nothing.
  void close();

  // Any thread. From deadline on, a close (under way or to come) stops
  // waiting: it refuses the queued jobs with kPoolClosedText and interrupts
  // the running ones until they have answered. An earlier deadline wins.
  void interrupt_from(std::chrono::steady_clock::time_point deadline);

 private:
  struct Waiting {
    PoolJob job;
    std::chrono::steady_clock::time_point deadline;
  };

  using Workers = std::list<std::thread>;

  void serve_jobs(Workers::iterator self);  // body of each connection's worker
  void refuse_late_jobs();                  // body of the timer thread
  // With mutex_ held, after job was queued: starts what it needs. Throws
  // system::ThreadSpawnError when the job has to be taken back out.
  void start_threads_for_queued_job();
  [[nodiscard]] commands::CommandResult serve(PoolJob& job, std::unique_ptr<Connection>& connection,
                                              std::chrono::steady_clock::time_point& last_used);
  // With mutex_ held: waits until no job is queued or running, or, past the
  // interrupt deadline, until the running ones have been stopped. Returns
  // the jobs it took out of the queue unanswered.
  [[nodiscard]] std::deque<Waiting> wait_for_jobs_to_end(std::unique_lock<std::mutex>& lock);
  bool worn_out(const Connection& connection, std::chrono::steady_clock::time_point now) const;

  DatabaseFileWatch file_;
  const SqlBridgeOptions options_;
  const ConnectionSettings settings_;

  std::mutex mutex_;
  std::condition_variable job_queued_;     // wakes the workers
  std::condition_variable queue_changed_;  // wakes the timer
  std::condition_variable job_finished_;   // wakes a close
  std::deque<Waiting> queue_;              // oldest first, so earliest deadline first
  Workers workers_;                        // one per connection slot in use
  Workers ended_workers_;                  // done with their work, to be joined
  std::size_t free_workers_ = 0;           // workers not running a job, started or starting
  std::size_t running_jobs_ = 0;           // taken out of the queue and not yet done
  std::vector<Connection*> in_use_;        // the open connections of the running jobs
  std::optional<std::chrono::steady_clock::time_point> interrupt_from_;
  bool closing_ = false;
  bool timer_stopping_ = false;
  bool timer_running_ = false;
  std::thread timer_;
};

}  // namespace tarnwick::bridges::sql
