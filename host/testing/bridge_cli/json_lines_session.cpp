#include "bridge_cli/json_lines_session.h"

#include <future>
#include <iostream>
#include <string>

namespace tarnwick::testing {

namespace {

using json = nlohmann::ordered_json;
using nlohmann::ordered_json;

// Builds the call from one request; an error text when it is not usable.
std::optional<std::string> read_call(const json& request, const std::string& invoke_key,
                                     shell::IncomingCall& call) {
  if (!request.is_object()) return "request is not a JSON object";
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) return "request has no command";
  call.invoke_key = invoke_key;
  call.command = cmd->get<std::string>();
  if (auto args = request.find("args"); args != request.end()) call.args = *args;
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

void write_answer(std::ostream& out, const ordered_json& answer) {
  // Text from the database need not be valid UTF-8; never fail on it.
  out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
  out.flush();
}

}  // namespace

int run_json_lines(context::AppContext app_context, host::AppBuilder builder, std::istream& in,
                   std::ostream& out) {
  shell::Dispatcher dispatcher(std::move(app_context.access_authority), builder.bridges,
                               builder.command_handler, builder.invoke_key, std::cerr);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    ordered_json answer;
    answer["id"] = nullptr;

    const json request = json::parse(line, nullptr, false);
    if (request.is_object() && request.contains("id")) answer["id"] = request["id"];
    if (request.is_discarded()) {
      answer["err"] = "request is not valid JSON";
      write_answer(out, answer);
      continue;
    }

    shell::IncomingCall call;
    if (auto problem = read_call(request, builder.invoke_key, call)) {
      answer["err"] = *problem;
      write_answer(out, answer);
      continue;
    }

    std::promise<shell::CommandResult> result;
    auto answered = result.get_future();
    shell::Responder responder(
        [&result](shell::CommandResult r) { result.set_value(std::move(r)); });
    dispatcher.dispatch(std::move(call), responder);
    shell::CommandResult outcome = answered.get();
    if (outcome.ok) {
      answer["ok"] = std::move(outcome.value);
    } else {
      answer["err"] = std::move(outcome.error);
    }
    write_answer(out, answer);
  }
  builder.bridges.notify_exit();
  return 0;
}

}  // namespace tarnwick::testing
