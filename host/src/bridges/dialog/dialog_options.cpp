/*
 * Checks the page's arguments for the dialog bridge and turns them into what the dialogs show: the
 * `options` object becomes OpenDialogOptions, and the `message` argument becomes the question
 * text. The anonymous OptionsReader holds the command name, so each refusal it throws names the
 * key `options` and that command. Its getters treat an absent member and a null member alike as
 * nothing, and they refuse a member of the wrong kind. read_question_text builds its own refusals
 * under the key `message`, and cuts an overlong text rather than refusing it.
 */
#include "bridges/dialog/dialog_options.h"

#include "commands/arguments.h"

namespace tarnwick::bridges::dialog {

namespace {

constexpr std::string_view kOptionsKey = "options";

// A UTF-8 continuation byte has the pattern 10xxxxxx, so masking with 0xC0 leaves 0x80 only for
// bytes 0x80 to 0xBF; ASCII and lead bytes fail the test.
bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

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
    // Null counts as absent, so the caller's value_or default applies to it too.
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

  // A string of at most limit bytes; what names it in a refusal.
  std::optional<std::string> bounded_string(const commands::Json& object, std::string_view key,
                                            std::size_t limit, const std::string& what) const {
    std::optional<std::string> text = string(object, key);
    // For example, a 300-byte title with limit 256 is refused as "`title` is longer than 256
    // bytes".
    if (text && text->size() > limit) refuse(longer_than(what, limit));
    return text;
  }

  const commands::Json* sequence(const commands::Json& object, std::string_view key) const {
    const commands::Json* value = member(object, key);
    if (value && !value->is_array()) refuse_type(*value, "a sequence");
    return value;
  }

  DialogFilter filter(const commands::Json& value, std::size_t index) const {
    if (!value.is_object()) refuse_type(value, "struct DialogFilter");
    // Each refusal names the filter by its position in the list, as in "filter 2's name is longer
    // than 256 bytes".
    const std::string which = "filter " + std::to_string(index);
    DialogFilter result;
    std::optional<std::string> name =
        bounded_string(value, "name", kMaxLabelBytes, which + "'s name");
    if (!name) refuse("missing field `name`");
    result.name = std::move(*name);
    const commands::Json* extensions = sequence(value, "extensions");
    if (!extensions) refuse("missing field `extensions`");
    // The count is checked before any extension is read, so an oversized list is refused without
    // walking it.
    if (extensions->size() > kMaxExtensionsPerFilter) {
      refuse(which + " has more than " + std::to_string(kMaxExtensionsPerFilter) + " extensions (" +
             std::to_string(extensions->size()) + ")");
    }
    for (const commands::Json& extension : *extensions) {
      if (!extension.is_string()) refuse_type(extension, "a string");
      if (extension.get_ref<const std::string&>().size() > kMaxLabelBytes) {
        // The count of extensions accepted so far equals the position of the one being refused.
        refuse(longer_than(which + "'s extension " + std::to_string(result.extensions.size()),
                           kMaxLabelBytes));
      }
      result.extensions.push_back(extension.get<std::string>());
    }
    return result;
  }

  [[nodiscard]] static std::string longer_than(const std::string& what, std::size_t limit) {
    return what + " is longer than " + std::to_string(limit) + " bytes";
  }

 private:
  std::string_view command_;
};

}  // namespace

OpenDialogOptions read_open_dialog_options(const commands::Json& options,
                                           std::string_view command) {
  const OptionsReader reader(command);
  OpenDialogOptions result;
  // A value that is not an object is refused before any member is looked up.
  if (!options.is_object()) reader.refuse_type(options, "struct OpenDialogOptions");

  result.multiple = reader.boolean(options, "multiple").value_or(false);
  result.directory = reader.boolean(options, "directory").value_or(false);
  // An absent or null `filters` leaves the list empty.
  if (const commands::Json* filters = reader.sequence(options, "filters")) {
    if (filters->size() > kMaxFilters) {
      reader.refuse("more than " + std::to_string(kMaxFilters) + " filters (" +
                    std::to_string(filters->size()) + ")");
    }
    for (const commands::Json& filter : *filters) {
      // The running size is the position of this filter, which reader.filter uses to name it in a
      // refusal.
      result.filters.push_back(reader.filter(filter, result.filters.size()));
    }
  }
  result.title = reader.bounded_string(options, "title", kMaxLabelBytes, "`title`");
  result.default_path =
      reader.bounded_string(options, "defaultPath", kMaxDefaultPathBytes, "`defaultPath`");
  return result;
}

std::string read_question_text(const commands::Json& args, std::string_view command) {
  const commands::Json& message = commands::required_value(args, "message", command);
  if (!message.is_string()) {
    throw commands::InvalidArgs(commands::invalid_args_text(
        "message", command, commands::invalid_type_reason(message, "a string")));
  }
  // Read in place: the page may send a question as long as its message limit.
  const std::string& text = message.get_ref<const std::string&>();
  // A text of exactly kMaxQuestionBytes is returned whole.
  if (text.size() <= kMaxQuestionBytes) return text;
  // The message came as JSON, so it is well formed UTF-8, and a character
  // starts at the first byte that does not continue one.
  std::size_t kept = kMaxQuestionBytes - kQuestionEllipsis.size();
  while (kept > 0 && continues_a_character(text[kept])) --kept;
  std::string cut;
  cut.reserve(kept + kQuestionEllipsis.size());
  cut.append(text, 0, kept).append(kQuestionEllipsis);
  return cut;
}

}  // namespace tarnwick::bridges::dialog
