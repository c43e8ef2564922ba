#include "context/catalogue_manifests.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_core_webview_manifest() {
  return area_manifest(
      // Every command of the area, in byte order.
      {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
       "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
       "set_webview_background_color", "set_webview_focus", "set_webview_position",
       "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide",
       "webview_position", "webview_show", "webview_size"},
      // The default group, in its stored order.
      {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"});
}

}  // namespace tarnwick::context
