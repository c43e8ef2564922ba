// Bringing work to the GTK main thread, where every page answer, dialog and
// widget call has to happen.
#pragma once

#include <functional>

namespace tarnwick::gtk_shell {

// Any thread. Runs task on the main thread: at once when called there while
// the main loop runs, otherwise as soon as the loop gets to it. A task that
// throws has its failure written to the error stream; nothing escapes into
// GLib. Tasks still queued when the loop has ended never run.
void run_on_main_thread(std::function<void()> task);

}  // namespace tarnwick::gtk_shell
