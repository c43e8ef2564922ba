#include "context/catalogue_manifests.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

// "core" has no entry of its own: its default group names the default groups
// of the nine areas, in an order that is not their key order. Nothing
// resolves these members, so "core:window:default" may be named before that
// manifest exists.
NamespaceManifest build_core_manifest() {
  NamespaceManifest manifest;
  manifest.default_group = default_group({
      "core:path:default",
      "core:event:default",
      "core:window:default",
      "core:webview:default",
      "core:app:default",
      "core:image:default",
      "core:resources:default",
      "core:menu:default",
      "core:tray:default",
  });
  return manifest;
}

}  // namespace tarnwick::context
