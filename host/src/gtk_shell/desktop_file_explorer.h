// The desktop's file manager and default handlers behind reveal_path.
#pragma once

#include <memory>

#include "file_manager/file_explorer.h"

namespace tarnwick::gtk_shell {

// show_file_selected asks the session bus's org.freedesktop.FileManager1 to
// show the file selected and waits neither for the bus nor for its answer;
// when no file manager can be reached that way (no bus, none running and
// none the bus can start, or an error from it), the file's folder goes to
// the default handler instead, and the error stream says why. open_with_default_handler hands the
// path unchanged to GIO's default handler for it: a text with a URI scheme as that URI, anything
// else as a file path; a path that names nothing goes to the handler of folders as if it were one,
// and an empty path starts that handler on nothing. Nothing passes through a shell.
//
// A failure to start anything throws file_manager::LaunchError: "program not
// found" (no handler) or GLib's message + " (os error N)". What the started
// program then does is not reported, except on the error stream.
//
// Main thread (the bus connection and the reply of the call arrive through
// the main loop).
std::shared_ptr<file_manager::FileExplorer> make_desktop_file_explorer();

}  // namespace tarnwick::gtk_shell
