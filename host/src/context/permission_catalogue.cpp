#include "context/permission_catalogue.h"

#include "context/catalogue_core.h"
#include "context/catalogue_dialog.h"
#include "context/catalogue_fs.h"
#include "context/catalogue_sql.h"

namespace tarnwick::context {

PermissionCatalogue build_permission_catalogue() {
  using Builder = NamespaceManifest (*)();
  struct Namespace {
    const char* key;
    Builder build;
  };
  // Each manifest is complete before the next one is begun.
  static constexpr Namespace kNamespaces[] = {
      {"core", build_core_manifest},
      {"core:app", build_core_app_manifest},
      {"core:event", build_core_event_manifest},
      {"core:image", build_core_image_manifest},
      {"core:menu", build_core_menu_manifest},
      {"core:path", build_core_path_manifest},
      {"core:resources", build_core_resources_manifest},
      {"core:tray", build_core_tray_manifest},
      {"core:webview", build_core_webview_manifest},
      {"core:window", build_core_window_manifest},
      {"dialog", build_dialog_manifest},
      {"fs", build_fs_manifest},
      {"sql", build_sql_manifest},
  };
  PermissionCatalogue catalogue;
  for (const auto& entry : kNamespaces) catalogue.insert_or_assign(entry.key, entry.build());
  return catalogue;
}

}  // namespace tarnwick::context
