// The program: the host on the GTK shell, with the desktop's own dialogs and
// file manager. It reads no argument and no variable of its own.
#include "gtk_shell/desktop_file_explorer.h"
#include "gtk_shell/gtk_dialog_backend.h"
#include "gtk_shell/gtk_shell.h"
#include "gtk_shell/user_folders.h"
#include "startup/host_main.h"
#include "startup/process_entry.h"

namespace {

int run_program() {
  using namespace tarnwick;
  std::shared_ptr<gtk_shell::GtkDialogBackend> dialogs = gtk_shell::make_gtk_dialog_backend();

  startup::HostVariant variant;
  variant.dialogs = dialogs;
  variant.explorer = gtk_shell::make_desktop_file_explorer();
  variant.pictures_folder = gtk_shell::pictures_scope_folder();
  variant.run = [dialogs](context::AppContext app_context, startup::AppBuilder builder) {
    gtk_shell::GtkShellOptions options;
    options.main_window_created = [dialogs](GtkWindow* window) {
      dialogs->attach_main_window(window);
    };
    return gtk_shell::run_gtk_application(std::move(app_context), std::move(builder), options);
  };
  return startup::host_main(std::move(variant));
}

}  // namespace

int main(int argc, char** argv) {
  return tarnwick::startup::process_entry(argc, argv, run_program);
}
