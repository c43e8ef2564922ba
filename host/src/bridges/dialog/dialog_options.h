// Reading the picker's options from the page's arguments.
#pragma once

#include "bridges/dialog/dialog_backend.h"
#include "commands/command.h"

namespace tarnwick::bridges::dialog {

// options is the value of the argument `options` of the command named
// command. Missing members and members that are null keep their defaults;
// members the picker does not use are ignored. Throws commands::InvalidArgs,
// naming the key `options`, for a member of the wrong kind.
OpenDialogOptions read_open_dialog_options(const commands::Json& options, std::string_view command);

}  // namespace tarnwick::bridges::dialog
