#include "bridge_cli/json_lines_session.h"

#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bridge_cli/request_lines.h"
#include "commands/message_intake.h"

namespace tarnwick::testing {

namespace {

using json = nlohmann::ordered_json;

// One line: {"id":...,"ok":value} or {"id":...,"err":text}. An answer that
// came as JSON text goes in as it is; everything else is written leniently,
// since text from the database need not be valid UTF-8.
void write_answer(std::ostream& out, const json& id, const commands::CommandResult& outcome) {
  std::string line = "{\"id\":";
  line.append(commands::dump_lenient(id));
  if (outcome.ok) {
    line.append(",\"ok\":");
    outcome.append_value_text(line);
  } else {
    line.append(",\"err\":");
    line.append(commands::dump_lenient(json(outcome.error)));
  }
  line.append("}\n");
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

}  // namespace

int run_json_lines(context::AppContext app_context, startup::AppBuilder builder, std::istream& in,
                   std::ostream& out) {
  commands::Dispatcher dispatcher(std::move(app_context.access_authority), builder.bridges,
                                  builder.command_handler, builder.invoke_key, std::cerr);
  // The next line is read while the request before it is still being
  // answered, so that the end of the input is seen while a statement runs.
  std::future<void> previous_answer;
  std::string line;
  while (read_request_line(in, line, commands::kMaxMessageBytes)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (previous_answer.valid()) previous_answer.get();

    // The window's own intake, so that no line gets further than a page's message would.
    commands::ReadMessage read =
        commands::read_message(line, commands::MessageForm::request_line, builder.invoke_key);
    const json id = std::move(read.id);
    if (auto* malformed = std::get_if<commands::MalformedMessage>(&read.outcome)) {
      write_answer(out, id, commands::CommandResult::failure(std::move(malformed->text)));
      continue;
    }
    commands::IncomingCall call = std::move(std::get<commands::IncomingCall>(read.outcome));

    // The answer is written where it arises, on the bridge's worker: the
    // caller can read it while this thread is still waking up. The next
    // request is handled only once it is out, so answers keep request order.
    auto written = std::make_shared<std::promise<void>>();
    previous_answer = written->get_future();
    commands::Responder responder([&out, written, id](commands::CommandResult result) {
      write_answer(out, id, result);
      written->set_value();
    });
    if (!dispatcher.dispatch(std::move(call), responder)) {
      // A line carries the expected key, so none is dropped; one that were
      // would never have its answer written.
      throw std::logic_error("a request line was dropped unanswered");
    }
  }
  // The end of the input ends the run, as closing the window does: a
  // statement still running is stopped, and its answer still goes out.
  builder.bridges.notify_exit();
  if (previous_answer.valid()) previous_answer.get();
  return 0;
}

}  // namespace tarnwick::testing
