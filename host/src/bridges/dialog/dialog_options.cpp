#include "bridges/dialog/dialog_options.h"

#include "commands/arguments.h"

namespace tarnwick::bridges::dialog {

namespace {

constexpr std::string_view kOptionsKey = "options";

class OptionsReader {
 public:
  explicit OptionsReader(std::string_view command) : command_(command) {}

  [[noreturn]] void refuse(std::string_view reason) const {
    throw commands::InvalidArgs(commands::invalid_args_text(kOptionsKey, command_, reason));
  }

  [[noreturn]] void refuse_type(const commands::Json& value, std::string_view expected) const {
    refuse(commands::invalid_type_reason(value, expected));
  }

  // The member, or nothing when it is absent or null.
  const commands::Json* member(const commands::Json& object, std::string_view key) const {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
  }

  std::optional<bool> boolean(const commands::Json& object, std::string_view key) const {
    const commands::Json* value = member(object, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) refuse_type(*value, "a boolean");
    return value->get<bool>();
  }

  std::optional<std::string> string(const commands::Json& object, std::string_view key) const {
    const commands::Json* value = member(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) refuse_type(*value, "a string");
    return value->get<std::string>();
  }

  const commands::Json* sequence(const commands::Json& object, std::string_view key) const {
    const commands::Json* value = member(object, key);
    if (value && !value->is_array()) refuse_type(*value, "a sequence");
    return value;
  }

  DialogFilter filter(const commands::Json& value) const {
    if (!value.is_object()) refuse_type(value, "struct DialogFilter");
    DialogFilter result;
    std::optional<std::string> name = string(value, "name");
    if (!name) refuse("missing field `name`");
    result.name = std::move(*name);
    const commands::Json* extensions = sequence(value, "extensions");
    if (!extensions) refuse("missing field `extensions`");
    for (const commands::Json& extension : *extensions) {
      if (!extension.is_string()) refuse_type(extension, "a string");
      result.extensions.push_back(extension.get<std::string>());
    }
    return result;
  }

 private:
  std::string_view command_;
};

}  // namespace

OpenDialogOptions read_open_dialog_options(const commands::Json& options,
                                           std::string_view command) {
  const OptionsReader reader(command);
  OpenDialogOptions result;
  if (!options.is_object()) reader.refuse_type(options, "struct OpenDialogOptions");

  result.multiple = reader.boolean(options, "multiple").value_or(false);
  result.directory = reader.boolean(options, "directory").value_or(false);
  if (const commands::Json* filters = reader.sequence(options, "filters")) {
    for (const commands::Json& filter : *filters) result.filters.push_back(reader.filter(filter));
  }
  result.title = reader.string(options, "title");
  result.default_path = reader.string(options, "defaultPath");
  return result;
}

}  // namespace tarnwick::bridges::dialog
