// The main window's page brought back after its web process dies, and left
// stopped with a notice when it keeps dying (web_page::PageRestarts).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "gtk_shell/gobject_ptr.h"
#include "web_page/page_restarts.h"

namespace tarnwick::gtk_shell {

// Main thread. Watches view for as long as it lives. start_address is what
// the window loaded at start; it is loaded again after a death, and a reload
// of the notice (F5, Ctrl+R) loads it too.
class WebProcessWatch {
 public:
  WebProcessWatch(WebKitWebView* view, std::string start_address);
  ~WebProcessWatch();
  WebProcessWatch(const WebProcessWatch&) = delete;
  WebProcessWatch& operator=(const WebProcessWatch&) = delete;

 private:
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  GObjectPtr<WebKitWebView> view_;
  std::string start_address_;
  web_page::PageRestarts restarts_;
  // The notice's own load is under way; the next load that starts after it
  // is the user's.
  bool notice_loading_ = false;
  bool notice_shown_ = false;
};

}  // namespace tarnwick::gtk_shell
