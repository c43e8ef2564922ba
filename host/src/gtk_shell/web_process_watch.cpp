/*
 * Brings the main view's page back when its web process dies, and stops with a notice once
 * PageRestarts judges the deaths too close together. Each death other than one ended through the
 * API is passed to PageRestarts with the current time, and its verdict picks between a logged
 * reload of the start address, the notice, or just a log line. reload() with the notice up loads
 * the start address and tells PageRestarts; otherwise it reloads the current page. The destructor
 * disconnects the handler from the view it holds.
 */
#include "gtk_shell/web_process_watch.h"

#include <string>

#include "diagnostics/line_writer.h"

namespace tarnwick::gtk_shell {

namespace {

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  // Only the memory-limit reason has its own wording; a crash or any other reason reads as
  // unexpected.
  return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "went past its memory limit"
                                                            : "ended unexpectedly";
}

}  // namespace

WebProcessWatch::WebProcessWatch(WebKitWebView* view, std::string start_address)
    : view_(share_object(view)), start_address_(std::move(start_address)) {
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   this);
}

WebProcessWatch::~WebProcessWatch() { g_signal_handlers_disconnect_by_data(view_.get(), this); }

void WebProcessWatch::on_web_process_terminated(WebKitWebView* view,
                                                WebKitWebProcessTerminationReason reason,
                                                gpointer self) {
  // The shell never ends its web process itself; whoever did meant it.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* watch = static_cast<WebProcessWatch*>(self);
  const web_page::AfterDeath next = watch->restarts_.on_death(web_page::PageRestarts::Clock::now());
  std::string line = std::string("tarnwick: the page's web process ") + reason_text(reason);
  switch (next) {
    case web_page::AfterDeath::load_start_page:
      diagnostics::write_error_line(line + "; the page is loaded again");
      // The start address is loaded, not the current one reloaded, so the page comes back as the
      // window began.
      webkit_web_view_load_uri(view, watch->start_address_.c_str());
      break;
    case web_page::AfterDeath::show_stopped_notice: {
      diagnostics::write_error_line(line +
                                    " again soon after it was loaded again; it is left stopped");
      // Set before the notice loads, so a reload while it is still loading also goes back to the
      // start address.
      watch->notice_up_ = true;
      // In the start address's place, as a page that failed to load is.
      const std::string notice(web_page::stopped_page_html());
      webkit_web_view_load_alternate_html(view, notice.c_str(), watch->start_address_.c_str(),
                                          nullptr);
      break;
    }
    case web_page::AfterDeath::nothing:
      diagnostics::write_error_line(line);
      break;
  }
}

void WebProcessWatch::reload(Cache cache) {
  // With the notice up, the cache choice does not matter: the start address is loaded afresh.
  if (notice_up_) {
    notice_up_ = false;
    restarts_.on_user_reload();
    webkit_web_view_load_uri(view_.get(), start_address_.c_str());
  } else if (cache == Cache::bypass) {
    webkit_web_view_reload_bypass_cache(view_.get());
  } else {
    webkit_web_view_reload(view_.get());
  }
}

}  // namespace tarnwick::gtk_shell
