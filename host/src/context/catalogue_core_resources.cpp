#include "context/catalogue_manifests.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_core_resources_manifest() {
  return area_manifest(
      // Every command of the area, in byte order.
      {"close"},
      // The default group, in its stored order.
      {"close"});
}

}  // namespace tarnwick::context
