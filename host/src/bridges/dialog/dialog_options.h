// Reading the picker's options from the page's arguments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bridges/dialog/dialog_backend.h"
#include "commands/command.h"

namespace tarnwick::bridges::dialog {

// What a dialog shows is bounded before any of it reaches the toolkit: GTK
// lays out a long wrapped text, and a chooser's list of filters, in time
// that grows faster than their size (a 10 MB question took half a minute to
// show, 10,000 filters over two minutes). The interface offers one filter of
// six extensions and asks "Delete NAME?".
inline constexpr std::size_t kMaxFilters = 32;
inline constexpr std::size_t kMaxExtensionsPerFilter = 64;
// A title, a filter's name, an extension.
inline constexpr std::size_t kMaxLabelBytes = 256;
inline constexpr std::size_t kMaxDefaultPathBytes = 4096;
// The text of the yes/no question (and of the message behind alert()) as
// shown, the ellipsis of a cut text included.
inline constexpr std::size_t kMaxQuestionBytes = 4096;
// What ends a question cut to fit.
inline constexpr std::string_view kQuestionEllipsis = "\u2026";

// options is the value of the argument `options` of the command named
// command. Missing members and members that are null keep their defaults;
// members the picker does not use are ignored. Throws commands::InvalidArgs,
// naming the key `options`, for a member of the wrong kind or past one of
// the limits above, saying which limit.
OpenDialogOptions read_open_dialog_options(const commands::Json& options, std::string_view command);

// The argument `message` of the command named command, as the dialog shows
// it: whole when it fits in kMaxQuestionBytes, otherwise cut at the start of
// a character and ended by kQuestionEllipsis, within the same bytes. A long
// question is still asked: the limit bounds what the toolkit lays out, and a
// name pasted into the page may be any length. Throws commands::InvalidArgs,
// naming the key `message`, when it is missing or no string.
std::string read_question_text(const commands::Json& args, std::string_view command);

}  // namespace tarnwick::bridges::dialog
