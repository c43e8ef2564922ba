/*
 * Builds the top-level window from its configured settings in two steps: create_main_window makes
 * a hidden window with title, size, behaviour flags, position, size limits and icon, and
 * present_main_window later applies maximised and full-screen states and shows it. Sizes and
 * positions arrive as doubles and are rounded to whole logical pixels. The icon is wrapped in
 * place rather than copied, so its pixels must stay alive as long as the window.
 */
#include "gtk_shell/main_window.h"

#include <cmath>

#include "gtk_shell/gobject_ptr.h"

namespace tarnwick::gtk_shell {

namespace {

// Rounds to the nearest whole pixel, halves away from zero: 799.5 becomes 800 and 799.4 becomes
// 799.
int logical_pixels(double size) { return static_cast<int>(std::lround(size)); }

// Wraps the constant RGBA rows; GdkPixbuf reads them in place.
GObjectPtr<GdkPixbuf> icon_pixbuf(const context::WindowIcon& icon) {
  const auto width = static_cast<int>(icon.width);
  const auto height = static_cast<int>(icon.height);
  // Refuses empty sizes and short data. A 16x16 icon needs 16*16*4 = 1024 bytes: four 8-bit
  // channels per pixel, alpha included.
  if (width <= 0 || height <= 0 || icon.rgba.size() < std::size_t(width) * height * 4) {
    return nullptr;
  }
  // Null destroy callback: the pixbuf never frees the rows, which stay owned by the icon.
  return adopt_object(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, width,
                                               height, width * 4, nullptr, nullptr));
}

void apply_size_limits(GtkWindow* window, const context::WindowSettings& settings) {
  GdkGeometry geometry{};
  int hints = 0;
  // A minimum with only one side given leaves the other side at 0.
  if (settings.min_width || settings.min_height) {
    geometry.min_width = logical_pixels(settings.min_width.value_or(0));
    geometry.min_height = logical_pixels(settings.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (settings.max_width || settings.max_height) {
    // A missing max side becomes G_MAXSHORT, so a lone max_width of 1200 caps width only.
    geometry.max_width = settings.max_width ? logical_pixels(*settings.max_width) : G_MAXSHORT;
    geometry.max_height = settings.max_height ? logical_pixels(*settings.max_height) : G_MAXSHORT;
    hints |= GDK_HINT_MAX_SIZE;
  }
  // No hint is set when no limit is configured, leaving GTK's own sizing untouched.
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
}

}  // namespace

GtkWindow* create_main_window(const context::WindowSettings& settings,
                              const std::optional<context::WindowIcon>& icon) {
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, settings.title.c_str());
  // GTK sizes in logical pixels and leaves the frame to the window manager,
  // so the default size is the content area's.
  gtk_window_set_default_size(window, logical_pixels(settings.width),
                              logical_pixels(settings.height));
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_keep_above(window, settings.always_on_top);
  gtk_window_set_keep_below(window, settings.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
  gtk_window_set_accept_focus(window, settings.focusable);
  gtk_window_set_focus_on_map(window, settings.focus);
  // Position is applied only when both coordinates are given; otherwise the window manager places
  // the window.
  if (settings.x && settings.y) {
    gtk_window_move(window, logical_pixels(*settings.x), logical_pixels(*settings.y));
  }
  apply_size_limits(window, settings);
  if (icon) {
    // A malformed icon is skipped silently; the window still gets created.
    if (auto pixbuf = icon_pixbuf(*icon)) gtk_window_set_icon(window, pixbuf.get());
  }
  return window;
}

void present_main_window(GtkWindow* window, const context::WindowSettings& settings) {
  // Maximise and full screen are requested before the visibility check, so a window kept hidden
  // still carries them when it is shown later.
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  if (!settings.visible) return;
  // present also raises the window and asks for focus; show only maps it.
  if (settings.focus) {
    gtk_window_present(window);
  } else {
    gtk_widget_show(GTK_WIDGET(window));
  }
}

}  // namespace tarnwick::gtk_shell
