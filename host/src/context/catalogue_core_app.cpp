#include "context/catalogue_manifests.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_core_app_manifest() {
  return area_manifest(
      // Every command of the area, in byte order.
      {"app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers",
       "identifier", "kesto_version", "name", "register_listener", "remove_data_store",
       "remove_listener", "set_app_theme", "set_dock_visibility", "supports_multiple_windows",
       "version"},
      // The default group, in its stored order.
      {"version", "name", "kesto_version", "identifier", "bundle_type", "register_listener",
       "remove_listener", "supports_multiple_windows"});
}

}  // namespace tarnwick::context
