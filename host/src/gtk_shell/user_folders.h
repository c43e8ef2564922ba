// The user's standard folders as the desktop names them.
#pragma once

#include <filesystem>

namespace tarnwick::gtk_shell {

// The XDG user directory PICTURES, else ~/Pictures.
std::filesystem::path user_pictures_folder();

// The folder that asset URLs answer for below it: the Pictures folder, or an
// empty path when that folder is the home folder, the root or holds the
// application's data folder (see decide_pictures_scope); then stderr says
// why, on each call. Reads the file system: call it once, at start-up.
[[nodiscard]] std::filesystem::path pictures_scope_folder();

}  // namespace tarnwick::gtk_shell
