// The GTK window shell: the build step and event loop behind host_main for
// the program and its end-to-end test host.
#pragma once

#include <functional>

#include "context/app_context.h"
#include "gtk_shell/reply_faults.h"
#include "startup/host_main.h"

typedef struct _GtkWindow GtkWindow;

namespace tarnwick::gtk_shell {

struct GtkShellOptions {
  // Lets WebDriver drive the web view (tarnwick-e2e-host --automation).
  bool automation = false;
  // Main thread, once the main window exists and before it is shown; for
  // whatever must be modal to it (the GTK dialog backend).
  std::function<void(GtkWindow*)> main_window_created;
  // The end-to-end host's way to make answering a page call fail; unset in
  // the program.
  ReplyFault reply_fault;
};

// Main thread, once per process. Opens the window "main" with its web view
// on the embedded page, answers the page's calls through a dispatcher over
// builder's bridges and command handler, serves the two URI schemes, and
// gives the window the browser keys with their find bar.
// Returns 0 when the window has been closed and the bridges have been told
// that the run has ended. Throws (a fatal stop for host_main) when GTK cannot
// start or the window cannot be set up.
[[nodiscard]] int run_gtk_application(context::AppContext app_context, startup::AppBuilder builder,
                                      const GtkShellOptions& options);

}  // namespace tarnwick::gtk_shell
