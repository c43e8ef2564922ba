/*
 * Finds the user's Pictures folder through GLib, and the folder that asset URLs may serve below
 * it, by handing that folder, GLib's home folder and the application's data folder to
 * decide_pictures_scope and writing any refusal to stderr.
 */
#include "gtk_shell/user_folders.h"

#include <glib.h>

#include "context/app_configuration.h"
#include "diagnostics/line_writer.h"
#include "local_assets/pictures_scope.h"
#include "system/folders.h"

namespace tarnwick::gtk_shell {

std::filesystem::path user_pictures_folder() {
  // Null when no Pictures directory is known; then the fallback is the home folder's Pictures.
  if (const gchar* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)) return pictures;
  return std::filesystem::path(g_get_home_dir()) / "Pictures";
}

std::filesystem::path pictures_scope_folder() {
  // GLib's home folder, as GLib expanded "$HOME" in user-dirs.dirs with it.
  local_assets::PicturesScopeDecision decision = local_assets::decide_pictures_scope(
      user_pictures_folder(), g_get_home_dir(), system::app_data_folder(context::kAppIdentifier));
  if (!decision.refusal.empty()) diagnostics::write_error_line("tarnwick: " + decision.refusal);
  return std::move(decision.folder);
}

}  // namespace tarnwick::gtk_shell
