#include "gtk_shell/main_thread.h"

#include <glib.h>

#include <exception>
#include <string>

#include "diagnostics/line_writer.h"

namespace tarnwick::gtk_shell {

namespace {

void run_guarded(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& error) {
    diagnostics::write_error_line(std::string("tarnwick: a main-thread task failed: ") +
                                  error.what());
  } catch (...) {
    diagnostics::write_error_line("tarnwick: a main-thread task failed");
  }
}

gboolean run_queued_task(gpointer data) {
  run_guarded(*static_cast<std::function<void()>*>(data));
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void run_on_main_thread(std::function<void()> task) {
  GMainContext* main_context = g_main_context_default();
  if (g_main_context_is_owner(main_context)) {
    run_guarded(task);
    return;
  }
  // Not g_main_context_invoke: once the loop has ended it would run the task
  // on the calling worker thread, against widgets that belong to the main one.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_queued_task, new std::function<void()>(std::move(task)),
                        delete_task);
  g_source_attach(source, main_context);
  g_source_unref(source);
}

}  // namespace tarnwick::gtk_shell
