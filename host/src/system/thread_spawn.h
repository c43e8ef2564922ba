// Starting the host's own threads, so that one that cannot be started (a
// process or memory limit reached) ends start-up with a failure that names
// it instead of an abort or a bare system message.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace tarnwick::system {

// "failed to spawn <what>: <the system's reason>".
class ThreadSpawnError : public std::runtime_error {
 public:
  ThreadSpawnError(std::string_view what, int error_number);
  // The system's error number (errno) behind the refusal.
  int error_number() const noexcept { return error_number_; }

 private:
  int error_number_;
};

// Starts body on a new thread and returns its handle; throws
// ThreadSpawnError when the system refuses the thread. Any thread may call.
std::thread spawn_thread(std::string_view what, std::function<void()> body);

// For a thread started through pthread_create (for its stack size): call
// before it, then pass its result; throws ThreadSpawnError as spawn_thread.
void admit_thread_spawn(std::string_view what);
void check_thread_spawned(std::string_view what, int pthread_create_result);

// Tests only: the next `allowed` threads start, every later one is refused
// with EAGAIN as under a reached process limit; nullopt lifts the limit.
void limit_thread_spawns_for_testing(std::optional<std::size_t> allowed);

}  // namespace tarnwick::system
