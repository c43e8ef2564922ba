// The fs namespace's "scope" and the three scope permissions of every base
// folder.
#pragma once

#include <map>
#include <string>

#include "context/permission_catalogue.h"

namespace tarnwick::context {

void insert_fs_scope_entries(std::map<std::string, PermissionEntry>& permissions);

}  // namespace tarnwick::context
