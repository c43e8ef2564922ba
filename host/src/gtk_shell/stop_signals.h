// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, a session
// manager) end the run as closing the window does.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "gtk_shell/weak_object.h"

namespace tarnwick::gtk_shell {

// Main thread. While it lives and the main loop runs, the first of the three
// signals destroys window, so the loop ends with it and the bridges get their
// grace, as after a close. A signal that the process was started with set to
// ignored (nohup) stays ignored.
//
// Once a signal has been handled, or the loop has ended (enter_grace), SIGTERM
// and SIGINT have their default action again: a further one ends the process
// at once, by that signal. SIGHUP is held until the watch is gone, since a
// logout sends it right after its SIGTERM: that is the same request, and it
// must not cut the grace short.
class StopSignals {
 public:
  explicit StopSignals(GtkWindow* window);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Main thread, once the loop has ended: as after a handled signal.
  void enter_grace();

 private:
  static gboolean on_signal(gpointer self);
  static gboolean on_hangup_in_grace(gpointer self);

  struct Watch {
    int signal_number;
    guint source;
  };
  WeakObjectRef<GtkWindow> window_;
  std::vector<Watch> sources_;
  bool in_grace_ = false;
};

}  // namespace tarnwick::gtk_shell
