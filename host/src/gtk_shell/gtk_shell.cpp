#include "gtk_shell/gtk_shell.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "commands/dispatcher.h"
#include "gtk_shell/browser_key_bindings.h"
#include "gtk_shell/file_drops.h"
#include "gtk_shell/find_bar.h"
#include "gtk_shell/gobject_ptr.h"
#include "gtk_shell/main_window.h"
#include "gtk_shell/page_fonts.h"
#include "gtk_shell/script_message_bridge.h"
#include "gtk_shell/stop_signals.h"
#include "gtk_shell/uri_schemes.h"
#include "gtk_shell/web_context.h"
#include "gtk_shell/web_process_watch.h"
#include "gtk_shell/web_view.h"

namespace tarnwick::gtk_shell {

namespace {

// WebKitGTK's DMA-BUF renderer leaves the window blank on a number of NVIDIA
// and Wayland set-ups; a choice the user made stands.
void avoid_dmabuf_renderer() { setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0); }

const context::WindowSettings& main_window_settings(
    const context::AppConfiguration& configuration) {
  if (configuration.windows.empty()) throw std::runtime_error("the configuration names no window");
  return configuration.windows.front();
}

std::string page_address(const context::WindowSettings& settings) {
  std::string address(kPageOrigin);
  address.push_back('/');
  address.append(settings.url);
  return address;
}

}  // namespace

int run_gtk_application(context::AppContext app_context, startup::AppBuilder builder,
                        const GtkShellOptions& options) {
  avoid_dmabuf_renderer();
  PageFontLookup page_fonts;
  if (!gtk_init_check(nullptr, nullptr)) {
    throw std::runtime_error("failed to initialise GTK: cannot open the display");
  }
  const context::WindowSettings& settings = main_window_settings(app_context.configuration);

  commands::Dispatcher dispatcher(std::move(app_context.access_authority), builder.bridges,
                                  std::move(builder.command_handler), builder.invoke_key,
                                  std::cerr);
  GObjectPtr<WebKitWebContext> web_context = create_web_context(app_context, builder.allowed_paths);
  std::optional<AutomationHost> automation;
  if (options.automation) automation.emplace(web_context.get(), app_context);
  auto content = adopt_object(webkit_user_content_manager_new());
  add_page_font_faces(content.get(), page_fonts.take());
  ScriptMessageBridge page_bridge(content.get(), dispatcher, settings.label, options.reply_fault);

  GtkWindow* window = create_main_window(settings, app_context.default_window_icon);
  WebKitWebView* view =
      create_web_view({web_context.get(), content.get(), options.automation}, settings);
  page_bridge.set_web_view(view);
  const std::string start_address = page_address(settings);
  WebProcessWatch web_process_watch(view, start_address);
  if (automation) automation->set_web_view(view);
  GtkWidget* content_area = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(content_area), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), content_area);
  gtk_widget_show(content_area);

  // The page's load and the window come first, so that the web process
  // starts while the rest is set up. Nothing the user does reaches the
  // window before the loop below runs, so the find bar, the keys and drops
  // are there from the first event.
  webkit_web_view_load_uri(view, start_address.c_str());
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  present_main_window(window, settings);

  // The find bar sits above the view and takes no room while closed.
  FindBar find_bar(view);
  gtk_box_pack_start(GTK_BOX(content_area), find_bar.widget(), FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(content_area), find_bar.widget(), 0);
  BrowserKeyBindings browser_keys(window, view, find_bar, web_process_watch);
  std::optional<FileDrops> drops;
  if (settings.drag_drop_enabled) drops.emplace(GTK_WIDGET(view), builder.allowed_paths);

  // Closing is never held back: no delete handler, and the loop ends with
  // the window.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (options.main_window_created) options.main_window_created(window);
  if (app_context.assets) app_context.assets->setup();

  // A stop signal ends the run as a close does; SIGTERM or SIGINT during the
  // grace below ends the process at once.
  StopSignals stop_signals(window);
  gtk_main();
  stop_signals.enter_grace();

  page_bridge.finish_reads();
  builder.bridges.notify_exit();
  return 0;
}

}  // namespace tarnwick::gtk_shell
