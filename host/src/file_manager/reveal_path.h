// The host's own command, reveal_path {path}: shows an existing file selected
// in the file manager, or hands any other path to the desktop unchanged.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "commands/dispatcher.h"
#include "file_manager/file_explorer.h"

namespace tarnwick::file_manager {

inline constexpr std::string_view kRevealPathCommand = "reveal_path";

// True when path names something that is not a folder, links followed. Every
// failure (missing, a part that is no folder, no rights, a dangling link, a
// NUL byte) counts as false.
[[nodiscard]] bool names_a_file(const std::string& path);

// An existing file is shown selected; anything else, the empty text and web
// addresses included, goes to the default handler. The path is never changed.
RevealLaunch decide_reveal(const std::string& path, bool names_a_file);

// The shell's handler for commands without "plugin:". It takes only a
// request named "reveal_path" exactly, answers it before returning (on the
// calling thread, the main one) and returns true; for any other name it
// returns false and leaves the request alone. explorer must not be null.
//
// Answers: null once the launch has started (its outcome is not awaited);
// the explorer's error text when it could not be started;
// "nul byte found in provided data" for a path holding a NUL byte; the
// "invalid args `path` ..." texts for a missing or non-string path.
commands::CommandHandler make_host_command_handler(std::shared_ptr<FileExplorer> explorer);

}  // namespace tarnwick::file_manager
