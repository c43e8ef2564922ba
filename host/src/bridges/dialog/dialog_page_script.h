// The script the shell puts into every page after the page bridge: it
// replaces window.confirm by an awaitable native yes/no question and
// window.alert by the dialog bridge's message.
#pragma once

#include <string_view>

namespace tarnwick::bridges::dialog {

// dialog_page.js, as constant text; needs window.__TARNWICK_BRIDGE__ to be defined when confirm
// or alert is called, not when the script runs.
std::string_view dialog_page_script();

}  // namespace tarnwick::bridges::dialog
