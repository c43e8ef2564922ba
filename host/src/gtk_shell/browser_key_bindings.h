// The web view's browser keys, taken at the main window before the page sees
// them: reload, find, print, and back and forward through the page's history.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "gtk_shell/find_bar.h"
#include "gtk_shell/gobject_ptr.h"
#include "gtk_shell/web_process_watch.h"
#include "web_page/browser_keys.h"

namespace tarnwick::gtk_shell {

class BrowserKeyBindings {
 public:
  // Main thread. find_bar and page_watch, which reloads, must outlive the
  // bindings.
  BrowserKeyBindings(GtkWindow* window, WebKitWebView* view, FindBar& find_bar,
                     WebProcessWatch& page_watch);
  ~BrowserKeyBindings();
  BrowserKeyBindings(const BrowserKeyBindings&) = delete;
  BrowserKeyBindings& operator=(const BrowserKeyBindings&) = delete;

 private:
  static gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer self);
  void run(web_page::BrowserAction action);
  void print();

  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitWebView> view_;
  FindBar& find_bar_;
  WebProcessWatch& page_watch_;
};

}  // namespace tarnwick::gtk_shell
