// The top-level window "main", made from its configured settings.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "context/app_configuration.h"

namespace tarnwick::gtk_shell {

// Main thread. A new, not yet shown window; its default size makes the
// content area the configured logical size. icon's pixels must outlive the
// window (they are constant data of the program and are not copied).
GtkWindow* create_main_window(const context::WindowSettings& settings,
                              const std::optional<context::WindowIcon>& icon);

// Main thread. Shows the window as configured (focused or not, maximised,
// full screen).
void present_main_window(GtkWindow* window, const context::WindowSettings& settings);

}  // namespace tarnwick::gtk_shell
