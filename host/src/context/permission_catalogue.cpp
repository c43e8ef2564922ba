#include "context/permission_catalogue.h"

namespace tarnwick::context {

PermissionCatalogue build_permission_catalogue() { return {}; }

}  // namespace tarnwick::context
