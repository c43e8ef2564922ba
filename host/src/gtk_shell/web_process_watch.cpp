#include "gtk_shell/web_process_watch.h"

#include <iostream>

namespace tarnwick::gtk_shell {

namespace {

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "went past its memory limit"
                                                            : "ended unexpectedly";
}

}  // namespace

WebProcessWatch::WebProcessWatch(WebKitWebView* view, std::string start_address)
    : view_(share_object(view)), start_address_(std::move(start_address)) {
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
}

WebProcessWatch::~WebProcessWatch() { g_signal_handlers_disconnect_by_data(view_.get(), this); }

void WebProcessWatch::on_web_process_terminated(WebKitWebView* view,
                                                WebKitWebProcessTerminationReason reason,
                                                gpointer self) {
  // The shell never ends its web process itself; whoever did meant it.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* watch = static_cast<WebProcessWatch*>(self);
  const web_page::AfterDeath next =
      watch->restarts_.on_death(web_page::PageRestarts::Clock::now());
  std::cerr << "tarnwick: the page's web process " << reason_text(reason);
  switch (next) {
    case web_page::AfterDeath::load_start_page:
      std::cerr << "; the page is loaded again" << std::endl;
      watch->notice_shown_ = false;
      webkit_web_view_load_uri(view, watch->start_address_.c_str());
      break;
    case web_page::AfterDeath::show_stopped_notice: {
      std::cerr << " again soon after it was loaded again; it is left stopped" << std::endl;
      watch->notice_loading_ = true;
      watch->notice_shown_ = false;
      // Loaded as the start address's alternate content, so that a reload
      // loads the page itself.
      const std::string notice(web_page::stopped_page_html());
      webkit_web_view_load_alternate_html(view, notice.c_str(), watch->start_address_.c_str(),
                                          nullptr);
      break;
    }
    case web_page::AfterDeath::nothing:
      std::cerr << std::endl;
      // Whatever loads next is the user's doing.
      watch->notice_loading_ = false;
      watch->notice_shown_ = true;
      break;
  }
}

void WebProcessWatch::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* watch = static_cast<WebProcessWatch*>(self);
  if (event == WEBKIT_LOAD_STARTED && watch->notice_shown_) {
    watch->notice_shown_ = false;
    watch->restarts_.on_user_reload();
  } else if (event == WEBKIT_LOAD_FINISHED && watch->notice_loading_) {
    watch->notice_loading_ = false;
    watch->notice_shown_ = true;
  }
}

}  // namespace tarnwick::gtk_shell
