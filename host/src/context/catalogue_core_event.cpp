#include "context/catalogue_manifests.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_core_event_manifest() {
  return area_manifest(
      // Every command of the area, in byte order.
      {"emit", "emit_to", "listen", "unlisten"},
      // The default group, in its stored order.
      {"listen", "unlisten", "emit", "emit_to"});
}

}  // namespace tarnwick::context
