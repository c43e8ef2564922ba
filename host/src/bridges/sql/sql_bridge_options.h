// The limits of the SQL bridge's connection pools and of each connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "bridges/sql/sql_limits.h"

namespace tarnwick::bridges::sql {

struct SqlBridgeOptions {
  // Databases loaded at once, not counting main_database; a load past it is
  // refused. Each pool may hold up to max_connections threads and files.
  std::size_t max_pools = 32;
  // The interface's own database, which always loads.
  std::string main_database = "sqlite:tarnwick.db";
  // Connections one pool opens at most (at least one is always allowed).
  std::size_t max_connections = 10;
  // How long a statement waits for a free connection before it is refused.
  std::chrono::milliseconds acquire_timeout = std::chrono::seconds(30);
  // A connection unused for this long is closed.
  std::chrono::milliseconds idle_timeout = std::chrono::seconds(600);
  // A connection open for this long is replaced by a fresh one.
  std::chrono::milliseconds max_lifetime = std::chrono::seconds(1800);
  // How long a statement waits for a database that another connection holds.
  std::chrono::milliseconds busy_timeout = std::chrono::seconds(5);
  // At the end of the run, how long the statements already asked for may
  // still run: a write sent just before the window closed is kept. Past it
  // the running ones are interrupted and the waiting ones refused, so that
  // no statement, however long, holds the program open.
  // Long enough for a save on a slow or busy disk.
  std::chrono::milliseconds exit_grace = std::chrono::seconds(5);
  // Prepared statements each connection keeps (at least the last one).
  std::size_t statement_cache_capacity = 100;
  // The longest string or blob, and the largest row (see sql_limits.h).
  std::size_t max_value_bytes = kMaxValueBytes;
  // The longest JSON text of a select's rows (see sql_limits.h).
  std::size_t max_answer_bytes = kMaxAnswerBytes;
  // Only tests set this: called on the connection's worker, with the
  // connection taken, right before a request's statements run. Holding it
  // keeps that connection busy.
  std::function<void()> before_statement;
  // Only tests set this: called by a pool that is closing, with its lock
  // held, each time it waits for the jobs still running or queued; it must
  // not block. It tells a test that the close has reached its wait.
  std::function<void()> while_close_waits;
};

}  // namespace tarnwick::bridges::sql
