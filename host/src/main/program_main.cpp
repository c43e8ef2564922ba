// The program: the host on the GTK shell, with the desktop's own dialogs and
// file manager. It reads no argument and no variable of its own.
#include "main/host_main.h"
#include "main/process_entry.h"
#include "shell/gtk/desktop_file_explorer.h"
#include "shell/gtk/gtk_dialog_backend.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/user_folders.h"

namespace {

int run_program() {
  using namespace tarnwick;
  std::shared_ptr<shell::gtk::GtkDialogBackend> dialogs = shell::gtk::make_gtk_dialog_backend();

  host::HostVariant variant;
  variant.dialogs = dialogs;
  variant.explorer = shell::gtk::make_desktop_file_explorer();
  variant.pictures_folder = shell::gtk::pictures_scope_folder();
  variant.run = [dialogs](context::AppContext app_context, host::AppBuilder builder) {
    shell::gtk::GtkShellOptions options;
    options.main_window_created = [dialogs](GtkWindow* window) {
      dialogs->attach_main_window(window);
    };
    return shell::gtk::run_gtk_application(std::move(app_context), std::move(builder), options);
  };
  return host::host_main(std::move(variant));
}

}  // namespace

int main(int argc, char** argv) { return tarnwick::host::process_entry(argc, argv, run_program); }
