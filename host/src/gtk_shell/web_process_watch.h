// The main window's page brought back after its web process dies, and left
// stopped with a notice when it keeps dying (web_page::PageRestarts).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "gtk_shell/gobject_ptr.h"
#include "web_page/page_restarts.h"

namespace tarnwick::gtk_shell {

// Main thread. Watches view for as long as it lives. start_address is what
// the window loaded at start; it is loaded again after a death, and by a
// reload while the notice is up.
class WebProcessWatch {
 public:
  enum class Cache { use, bypass };

  WebProcessWatch(WebKitWebView* view, std::string start_address);
  ~WebProcessWatch();
  WebProcessWatch(const WebProcessWatch&) = delete;
  WebProcessWatch& operator=(const WebProcessWatch&) = delete;

  // The browser keys' reload (F5, Ctrl+R): the page as it is, or, in place
  // of the notice (loading, shown or dead), the start address, after which
  // a death counts as one after the program's start.
  void reload(Cache cache);

 private:
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);

  GObjectPtr<WebKitWebView> view_;
  std::string start_address_;
  web_page::PageRestarts restarts_;
  bool notice_up_ = false;
};

}  // namespace tarnwick::gtk_shell
