/*
 * Counts down an optional budget of thread starts that all threads share. Every refusal, whether
 * it comes from that budget, from std::thread or from a pthread_create result, becomes a
 * ThreadSpawnError that carries the errno value.
 */
#include "system/thread_spawn.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace tarnwick::system {

namespace {

// Negative: no limit.
std::atomic<long long> g_spawns_left{-1};

[[nodiscard]] std::string spawn_failure_text(std::string_view what, int error_number) {
  return "failed to spawn " + std::string(what) + ": " + std::strerror(error_number);
}

}  // namespace

ThreadSpawnError::ThreadSpawnError(std::string_view what, int error_number)
    : std::runtime_error(spawn_failure_text(what, error_number)), error_number_(error_number) {}

void admit_thread_spawn(std::string_view what) {
  long long left = g_spawns_left.load();
  // When another thread changed the count first, compare_exchange_weak reloads left, so the loop
  // checks for zero again. A negative count skips the loop and admits the thread.
  while (left >= 0) {
    if (left == 0) throw ThreadSpawnError(what, EAGAIN);
    if (g_spawns_left.compare_exchange_weak(left, left - 1)) return;
  }
}

void check_thread_spawned(std::string_view what, int pthread_create_result) {
  if (pthread_create_result != 0) throw ThreadSpawnError(what, pthread_create_result);
}

std::thread spawn_thread(std::string_view what, std::function<void()> body) {
  admit_thread_spawn(what);
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error& error) {
    throw ThreadSpawnError(what, error.code().value());
  }
}

void limit_thread_spawns_for_testing(std::optional<std::size_t> allowed) {
  g_spawns_left.store(allowed ? static_cast<long long>(*allowed) : -1);
}

}  // namespace tarnwick::system
