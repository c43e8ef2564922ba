/*
 * Turns the SQL bridge's callback answer into a blocking call. call builds a request whose
 * responder fulfils a promise, hands the request to the bridge, then waits on that promise's
 * future.
 */
#include "sql/in_process_sql_client.h"

#include <future>
#include <memory>
#include <utility>

namespace tarnwick::bench {

InProcessSqlClient::InProcessSqlClient(std::filesystem::path app_folder)
    : bridge_(std::move(app_folder)) {}

commands::CommandResult InProcessSqlClient::call(std::string name, commands::Json args) {
  // Shared, so the promise lives as long as any copy of the responder, even after call returns.
  auto answer = std::make_shared<std::promise<commands::CommandResult>>();
  auto answered = answer->get_future();
  commands::CommandRequest request;
  request.name = std::move(name);
  request.args = std::move(args);
  request.responder = commands::Responder(
      [answer](commands::CommandResult result) { answer->set_value(std::move(result)); });
  // A refused request will never be answered, so waiting on the future would block forever.
  if (!bridge_.handle(request)) {
    return commands::CommandResult::failure("the SQL bridge has no command " + request.name);
  }
  return answered.get();
}

}  // namespace tarnwick::bench
