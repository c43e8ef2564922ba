#include "gtk_shell/stop_signals.h"

#include <glib-unix.h>
#include <signal.h>

#include <utility>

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
    sources_.push_back({signal_number, g_unix_signal_add(signal_number, on_signal, this)});
  }
}

StopSignals::~StopSignals() {
  for (const Watch& watch : sources_) g_source_remove(watch.source);
}

// GLib puts the default action back when the last watch of a signal goes, so
// SIGHUP's new watch comes before its old one goes: it is never unwatched.
void StopSignals::enter_grace() {
  if (in_grace_) return;
  in_grace_ = true;
  std::vector<Watch> kept;
  for (const Watch& watch : sources_) {
    if (watch.signal_number == SIGHUP) {
      kept.push_back({SIGHUP, g_unix_signal_add(SIGHUP, on_hangup_in_grace, this)});
    }
    g_source_remove(watch.source);
  }
  sources_ = std::move(kept);
}

gboolean StopSignals::on_hangup_in_grace(gpointer) { return G_SOURCE_CONTINUE; }

gboolean StopSignals::on_signal(gpointer self) {
  auto* watch = static_cast<StopSignals*>(self);
  // Every source of on_signal goes here, this one with them, which is why it
  // is not handed back for removal.
  watch->enter_grace();
  // A window closed in the same turn of the loop is already gone.
  if (GtkWindow* window = watch->window_.get()) gtk_widget_destroy(GTK_WIDGET(window));
  return G_SOURCE_CONTINUE;
}

}  // namespace tarnwick::gtk_shell
