// Keeps the page in its one window: every request for another window is
// refused without a word to the page.
#pragma once

#include <webkit2/webkit2.h>

namespace tarnwick::gtk_shell {

// Main thread. Refuses window.open and links that target a new window, and
// ignores middle and modified clicks on links (which would open one
// elsewhere); other navigation of the view goes ahead.
void refuse_new_windows(WebKitWebView* view);

}  // namespace tarnwick::gtk_shell
