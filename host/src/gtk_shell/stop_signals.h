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
// Once a signal has been handled, or the watch is gone (the loop has ended
// and the run is ending), the signals have their default action again: a
// further one ends the process at once, by that signal.
class StopSignals {
 public:
  explicit StopSignals(GtkWindow* window);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static gboolean on_signal(gpointer self);
  void stop_watching();

  WeakObjectRef<GtkWindow> window_;
  std::vector<guint> sources_;
};

}  // namespace tarnwick::gtk_shell
