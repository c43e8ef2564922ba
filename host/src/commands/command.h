// A command request from the page and the one answer that goes back to it.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "context/grant.h"

namespace tarnwick::commands {

// Ordered, so that row objects keep the order of their columns.
using Json = nlohmann::ordered_json;

// The answer to one command: a JSON value on success, or one error text.
// A large value may come already written as JSON text, which the reply
// writers carry as it is instead of building and writing a Json tree.
struct CommandResult {
  bool ok = true;
  Json value;         // meaningful when ok and value_text is unset
  std::string error;  // meaningful when !ok
  // When set (and ok), the value as one JSON text in valid UTF-8; value is
  // then null and unused.
  std::optional<std::string> value_text;

  [[nodiscard]] static CommandResult success(Json v) {
    return {true, std::move(v), {}, std::nullopt};
  }
  // json_text must be one complete JSON value in valid UTF-8: nobody checks
  // it again before it reaches the page.
  [[nodiscard]] static CommandResult success_serialized(std::string json_text) {
    return {true, nullptr, {}, std::move(json_text)};
  }
  [[nodiscard]] static CommandResult failure(std::string text) {
    return {false, nullptr, std::move(text), std::nullopt};
  }

  // Appends the value as JSON text: value_text as it is, or value written
  // compactly with text that is not valid UTF-8 carried with replacement
  // characters rather than failing.
  void append_value_text(std::string& out) const;

  // The value as a Json, value_text parsed; for code that looks inside an
  // answer rather than passing it on. Throws nlohmann's parse error when
  // value_text is not JSON.
  Json parsed_value() const;
};

// json written compactly, text that is not valid UTF-8 carried with
// replacement characters rather than failing.
std::string dump_lenient(const Json& json);

// Carries the one answer of a request back to whoever sent it.
// Copies share one state: the first answer wins and later ones are ignored.
// May be called from any thread; the sink given by the shell is responsible
// for bringing the answer to the main thread before it reaches the page.
// A request that is dropped without an answer simply never calls the sink.
class Responder {
 public:
  using Sink = std::function<void(CommandResult)>;

  Responder() = default;
  explicit Responder(Sink sink);

  void resolve(Json value) const { respond(CommandResult::success(std::move(value))); }
  void reject(std::string text) const { respond(CommandResult::failure(std::move(text))); }
  void respond(CommandResult result) const;

  // True once an answer went through this responder or one of its copies.
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// What a bridge or the host's own handler receives: the command name (for a
// bridge command the part after "|", for the host's own command the whole
// key), its arguments (an object for every call from the page), the responder
// and the entries that the access test granted.
struct CommandRequest {
  std::string name;
  Json args = Json::object();
  Responder responder;
  std::vector<context::GrantedCommand> granted;
};

}  // namespace tarnwick::commands
