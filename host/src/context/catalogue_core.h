// The manifests of the core namespace "core" and its nine areas, each a
// table of its own; the catalogue calls them in key order.
#pragma once

#include "context/permission_catalogue.h"

namespace tarnwick::context {

NamespaceManifest build_core_manifest();
NamespaceManifest build_core_app_manifest();
NamespaceManifest build_core_event_manifest();
NamespaceManifest build_core_image_manifest();
NamespaceManifest build_core_menu_manifest();
NamespaceManifest build_core_path_manifest();
NamespaceManifest build_core_resources_manifest();
NamespaceManifest build_core_tray_manifest();
NamespaceManifest build_core_webview_manifest();
NamespaceManifest build_core_window_manifest();

}  // namespace tarnwick::context
