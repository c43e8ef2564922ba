// Reading a command's arguments, with the refusal texts the page expects:
// "invalid args `KEY` for command `NAME`: REASON".
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnwick::commands {

class InvalidArgs : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[nodiscard]] std::string invalid_args_text(std::string_view key, std::string_view command,
                                            std::string_view reason);

// "invalid type: integer `5`, expected a string" and its kin.
[[nodiscard]] std::string invalid_type_reason(const nlohmann::ordered_json& value,
                                              std::string_view expected);

// The string under key; throws InvalidArgs when it is missing or not a string.
std::string required_string(const nlohmann::ordered_json& args, std::string_view key,
                            std::string_view command);
// The value under key; throws InvalidArgs when the key is missing.
const nlohmann::ordered_json& required_value(const nlohmann::ordered_json& args,
                                             std::string_view key, std::string_view command);

}  // namespace tarnwick::commands
