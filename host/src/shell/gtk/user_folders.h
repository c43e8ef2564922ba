// The user's standard folders as the desktop names them.
#pragma once

#include <filesystem>

namespace tarnwick::shell::gtk {

// The XDG user directory PICTURES, else ~/Pictures.
std::filesystem::path user_pictures_folder();

}  // namespace tarnwick::shell::gtk
