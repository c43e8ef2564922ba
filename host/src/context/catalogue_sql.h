// The manifest of the SQL namespace "sql".
#pragma once

#include "context/permission_catalogue.h"

namespace tarnwick::context {

NamespaceManifest build_sql_manifest();

}  // namespace tarnwick::context
