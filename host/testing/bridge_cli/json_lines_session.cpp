#include "bridge_cli/json_lines_session.h"

#include <future>
#include <iostream>
#include <memory>
#include <string>

namespace tarnwick::testing {

namespace {

using json = nlohmann::ordered_json;

// Builds the call from one request; an error text when it is not usable.
std::optional<std::string> read_call(json& request, const std::string& invoke_key,
                                     shell::IncomingCall& call) {
  if (!request.is_object()) return "request is not a JSON object";
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) return "request has no command";
  call.invoke_key = invoke_key;
  call.command = cmd->get<std::string>();
  if (auto args = request.find("args"); args != request.end()) call.args = std::move(*args);
  if (auto window = request.find("window"); window != request.end() && window->is_string()) {
    call.window_label = window->get<std::string>();
  }
  call.webview_label = call.window_label;
  if (auto webview = request.find("webview"); webview != request.end() && webview->is_string()) {
    call.webview_label = webview->get<std::string>();
  }
  if (auto origin = request.find("origin"); origin != request.end() && origin->is_string() &&
                                            origin->get<std::string>() != "local") {
    call.local_origin = false;
    call.origin_url = origin->get<std::string>();
  }
  return std::nullopt;
}

// One line: {"id":...,"ok":value} or {"id":...,"err":text}. An answer that
// came as JSON text goes in as it is; everything else is written leniently,
// since text from the database need not be valid UTF-8.
void write_answer(std::ostream& out, const json& id, const shell::CommandResult& outcome) {
  std::string line = "{\"id\":";
  line.append(shell::dump_lenient(id));
  if (outcome.ok) {
    line.append(",\"ok\":");
    outcome.append_value_text(line);
  } else {
    line.append(",\"err\":");
    line.append(shell::dump_lenient(json(outcome.error)));
  }
  line.append("}\n");
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

}  // namespace

int run_json_lines(context::AppContext app_context, host::AppBuilder builder, std::istream& in,
                   std::ostream& out) {
  shell::Dispatcher dispatcher(std::move(app_context.access_authority), builder.bridges,
                               builder.command_handler, builder.invoke_key, std::cerr);
  // The next line is read while the request before it is still being
  // answered, so that the end of the input is seen while a statement runs.
  std::future<void> previous_answer;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (previous_answer.valid()) previous_answer.get();

    json request = json::parse(line, nullptr, false);
    json id = nullptr;
    if (request.is_object()) {
      if (auto found = request.find("id"); found != request.end()) id = *found;
    }
    if (request.is_discarded()) {
      write_answer(out, id, shell::CommandResult::failure("request is not valid JSON"));
      continue;
    }

    shell::IncomingCall call;
    if (auto problem = read_call(request, builder.invoke_key, call)) {
      write_answer(out, id, shell::CommandResult::failure(*problem));
      continue;
    }

    // The answer is written where it arises, on the bridge's worker: the
    // caller can read it while this thread is still waking up. The next
    // request is handled only once it is out, so answers keep request order.
    auto written = std::make_shared<std::promise<void>>();
    previous_answer = written->get_future();
    shell::Responder responder([&out, written, id](shell::CommandResult result) {
      write_answer(out, id, result);
      written->set_value();
    });
    dispatcher.dispatch(std::move(call), responder);
  }
  // The end of the input ends the run, as closing the window does: a
  // statement still running is stopped, and its answer still goes out.
  builder.bridges.notify_exit();
  if (previous_answer.valid()) previous_answer.get();
  return 0;
}

}  // namespace tarnwick::testing
