#include "gtk_shell/user_folders.h"

#include <glib.h>

#include <iostream>

#include "context/app_configuration.h"
#include "local_assets/pictures_scope.h"
#include "system/folders.h"

namespace tarnwick::gtk_shell {

std::filesystem::path user_pictures_folder() {
  if (const gchar* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)) return pictures;
  return std::filesystem::path(g_get_home_dir()) / "Pictures";
}

std::filesystem::path pictures_scope_folder() {
  std::filesystem::path pictures = user_pictures_folder();
  // GLib's home folder, as GLib expanded "$HOME" in user-dirs.dirs with it.
  const auto refusal = local_assets::pictures_scope_refusal(
      pictures, g_get_home_dir(), system::app_data_folder(context::kAppIdentifier));
  if (!refusal) return pictures;
  std::cerr << "tarnwick: " << *refusal << std::endl;
  return {};
}

}  // namespace tarnwick::gtk_shell
