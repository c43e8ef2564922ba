// The native dialogs of the desktop build: GtkFileChooserNative for the
// picker (the portal's chooser where there is one) and a yes/no
// GtkMessageDialog, both modal to the main window.
#pragma once

#include <memory>

#include "bridges/dialog/dialog_backend.h"

typedef struct _GtkWindow GtkWindow;

namespace tarnwick::gtk_shell {

class GtkDialogBackend : public bridges::dialog::DialogBackend {
 public:
  // Main thread, once the main window exists. Dialogs are modal to it from
  // then on. When it is destroyed, every dialog still waiting is answered
  // as cancelled (picker) or no (question), and so is every later one, so
  // that no worker waits for a window that is gone.
  virtual void attach_main_window(GtkWindow* window) = 0;
};

// pick() and ask() are called on worker threads and block them until the
// user answers; the dialogs themselves run on the main thread.
std::shared_ptr<GtkDialogBackend> make_gtk_dialog_backend();

}  // namespace tarnwick::gtk_shell
