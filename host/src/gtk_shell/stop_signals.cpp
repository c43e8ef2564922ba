#include "gtk_shell/stop_signals.h"

#include <glib-unix.h>
#include <signal.h>

namespace tarnwick::gtk_shell {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

bool ignored_at_start(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

StopSignals::StopSignals(GtkWindow* window) {
  window_.reset(window);
  for (const int signal_number : kStopSignals) {
    if (ignored_at_start(signal_number)) continue;
    sources_.push_back(g_unix_signal_add(signal_number, on_signal, this));
  }
}

StopSignals::~StopSignals() { stop_watching(); }

// GLib puts the default action back when the last watch of a signal goes.
void StopSignals::stop_watching() {
  for (const guint source : sources_) g_source_remove(source);
  sources_.clear();
}

gboolean StopSignals::on_signal(gpointer self) {
  auto* watch = static_cast<StopSignals*>(self);
  // Every source goes here, this one with them, which is why it is not
  // handed back for removal.
  watch->stop_watching();
  // A window closed in the same turn of the loop is already gone.
  if (GtkWindow* window = watch->window_.get()) gtk_widget_destroy(GTK_WIDGET(window));
  return G_SOURCE_CONTINUE;
}

}  // namespace tarnwick::gtk_shell
