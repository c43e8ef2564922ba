#include "context/catalogue_manifests.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_core_image_manifest() {
  return area_manifest(
      // Every command of the area, in byte order.
      {"from_bytes", "from_path", "new", "rgba", "size"},
      // The default group, in its stored order.
      {"new", "from_bytes", "from_path", "rgba", "size"});
}

}  // namespace tarnwick::context
