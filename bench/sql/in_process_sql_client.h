// The SQL bridge in this process, called as the dispatcher calls it: a
// request with its arguments handed to handle() on this thread, the answer
// awaited from the bridge's worker.
#pragma once

#include <filesystem>
#include <string>

#include "bridges/sql/sql_bridge.h"
#include "commands/command.h"

namespace tarnwick::bench {

class InProcessSqlClient {
 public:
  // The databases lie in app_folder.
  explicit InProcessSqlClient(std::filesystem::path app_folder);
  InProcessSqlClient(const InProcessSqlClient&) = delete;
  InProcessSqlClient& operator=(const InProcessSqlClient&) = delete;

  // Sends the command and blocks until its one answer arrives.
  commands::CommandResult call(std::string name, commands::Json args);

 private:
  bridges::sql::SqlBridge bridge_;
};

}  // namespace tarnwick::bench
