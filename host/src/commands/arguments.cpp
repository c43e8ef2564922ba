/*
 * Builds the refusal texts for bad command arguments and reads required arguments, throwing
 * InvalidArgs with those texts. required_string goes through required_value, so a missing key and
 * a wrong type share one outer format.
 */
#include "commands/arguments.h"

namespace tarnwick::commands {

using json = nlohmann::ordered_json;

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view reason) {
  // Key "path", command "open" and reason "x" give "invalid args `path` for command `open`: x".
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

std::string invalid_type_reason(const json& value, std::string_view expected) {
  std::string found;
  switch (value.type()) {
    case json::value_t::null:
      found = "null";
      break;
    case json::value_t::boolean:
      found = std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
      break;
    // Signed and unsigned integers are read separately, so a value above the int64 range still
    // prints exactly.
    case json::value_t::number_integer:
      found = "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
      break;
    case json::value_t::number_unsigned:
      found = "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
      break;
    case json::value_t::number_float:
      found = "floating point `" + value.dump() + "`";
      break;
    case json::value_t::string:
      // dump puts quotes around the string and escapes it; arrays and objects are named without
      // their contents.
      found = "string " + value.dump();
      break;
    case json::value_t::array:
      found = "sequence";
      break;
    case json::value_t::object:
      found = "map";
      break;
    default:
      found = "unknown";
      break;
  }
  std::string reason = "invalid type: " + found + ", expected ";
  reason.append(expected);
  return reason;
}

const json& required_value(const json& args, std::string_view key, std::string_view command) {
  // Args that are not an object are reported the same way as a missing key.
  if (args.is_object()) {
    auto it = args.find(key);
    if (it != args.end()) return *it;
  }
  // The reason repeats the key and command. The full text reads "invalid args `path` for command
  // `open`: command open missing required key path".
  std::string reason = "command ";
  reason.append(command).append(" missing required key ").append(key);
  throw InvalidArgs(invalid_args_text(key, command, reason));
}

std::string required_string(const json& args, std::string_view key, std::string_view command) {
  const json& value = required_value(args, key, command);
  if (!value.is_string()) {
    throw InvalidArgs(invalid_args_text(key, command, invalid_type_reason(value, "a string")));
  }
  return value.get<std::string>();
}

}  // namespace tarnwick::commands
