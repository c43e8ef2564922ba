#include "context/catalogue_sql.h"

#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_sql_manifest() {
  // The default group leaves out "execute" and holds "close"; the grant does
  // the opposite, and the grant is what the access test reads.
  return area_manifest({"close", "execute", "load", "select"}, {"close", "load", "select"});
}

}  // namespace tarnwick::context
