/*
 * Builds the window's web view with its settings. When zoom keys are off, it holds the zoom at 1
 * by undoing every change to the zoom-level property and by swallowing touchpad pinch events. It
 * also refuses new windows and lets window.close() destroy the view's top-level window.
 */
#include "gtk_shell/web_view.h"

#include "gtk_shell/gobject_ptr.h"
#include "gtk_shell/new_window_policy.h"

namespace tarnwick::gtk_shell {

namespace {

constexpr double kFixedZoom = 1.0;

void on_zoom_level_changed(GObject* view, GParamSpec*, gpointer) {
  auto* web_view = WEBKIT_WEB_VIEW(view);
  // The exact comparison works because the value written back is 1.0 itself; that write notifies
  // once more, finds 1.0 and stops.
  if (webkit_web_view_get_zoom_level(web_view) != kFixedZoom) {
    webkit_web_view_set_zoom_level(web_view, kFixedZoom);
  }
}

// A touchpad pinch would scale the page; the event goes no further.
gboolean on_event(GtkWidget*, GdkEvent* event, gpointer) {
  return event->type == GDK_TOUCHPAD_PINCH;
}

void on_close(WebKitWebView* view, gpointer) {
  // gtk_widget_get_toplevel gives back the view itself when it sits in no window; the toplevel
  // check then leaves it alone.
  if (GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
      gtk_widget_is_toplevel(window)) {
    gtk_widget_destroy(window);
  }
}

}  // namespace

WebKitWebView* create_web_view(const WebViewParts& parts, const context::WindowSettings& settings) {
  auto web_settings = adopt_object(
      webkit_settings_new_with_settings("enable-developer-extras", gboolean(settings.devtools),
                                        "enable-back-forward-navigation-gestures", FALSE,
                                        "media-playback-requires-user-gesture", FALSE, nullptr));

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", parts.context,
                                            "user-content-manager", parts.content, "settings",
                                            web_settings.get(), "is-controlled-by-automation",
                                            gboolean(parts.controlled_by_automation), nullptr));

  if (!settings.zoom_hotkeys_enabled) {
    g_signal_connect(view, "notify::zoom-level", G_CALLBACK(on_zoom_level_changed), nullptr);
    g_signal_connect(view, "event", G_CALLBACK(on_event), nullptr);
  }
  refuse_new_windows(view);
  g_signal_connect(view, "close", G_CALLBACK(on_close), nullptr);
  return view;
}

}  // namespace tarnwick::gtk_shell
