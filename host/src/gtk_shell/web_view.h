// The main window's web view, set up from the window's settings.
#pragma once

#include <webkit2/webkit2.h>

#include "context/app_configuration.h"

namespace tarnwick::gtk_shell {

struct WebViewParts {
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  // WebDriver sessions only take views made for them.
  bool controlled_by_automation = false;
};

// Main thread. A new floating web view: developer tools as configured,
// no back/forward swipes, media that may play without a gesture, the default
// context menu, the zoom held at 1 (no keys, wheel or pinch change it), no
// new windows, and window.close() closing its window.
WebKitWebView* create_web_view(const WebViewParts& parts, const context::WindowSettings& settings);

}  // namespace tarnwick::gtk_shell
