/*
 * Finds the pictures folder through GLib's user special directories, falling back to Pictures
 * under GLib's home folder.
 */
#include "shell/gtk/user_folders.h"

#include <glib.h>

namespace tarnwick::shell::gtk {

std::filesystem::path user_pictures_folder() {
  if (const gchar* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)) return pictures;
  return std::filesystem::path(g_get_home_dir()) / "Pictures";
}

}  // namespace tarnwick::shell::gtk
