// The web context every view of the program shares: its profile folders,
// its two URI schemes and, for test runs, WebDriver automation.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "context/app_context.h"
#include "gtk_shell/gobject_ptr.h"
#include "gtk_shell/weak_object.h"
#include "local_assets/allowed_paths.h"

namespace tarnwick::gtk_shell {

// Main thread. The profile persists between runs: its data lies in the
// application's data folder and its cache in the application's cache folder
// (both named after the identifier), unless the window asks for private
// browsing. Throws when the context has no page assets to serve.
GObjectPtr<WebKitWebContext> create_web_context(
    const context::AppContext& app_context, std::shared_ptr<local_assets::AllowedPaths> allowed);

// Main thread. Lets WebDriver drive the program: every session is told the
// application's name and version, and its request for a browsing context is
// answered with *view, which must have been created controlled by
// automation. view is read when a session asks, so it may be set later.
class AutomationHost {
 public:
  AutomationHost(WebKitWebContext* context, const context::AppContext& app_context);
  ~AutomationHost();
  AutomationHost(const AutomationHost&) = delete;
  AutomationHost& operator=(const AutomationHost&) = delete;

  // Held weakly: it goes when the view does.
  void set_web_view(WebKitWebView* view);

 private:
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_create_web_view(WebKitAutomationSession* session, gpointer self);

  GObjectPtr<WebKitWebContext> context_;
  std::string name_;
  context::SemanticVersion version_;
  WeakObjectRef<WebKitWebView> view_;
  std::vector<GObjectPtr<WebKitAutomationSession>> sessions_;
};

}  // namespace tarnwick::gtk_shell
