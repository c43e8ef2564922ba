// The fs namespace's six folder-set groups of every base and "deny-default".
#pragma once

#include <map>
#include <string>

#include "context/permission_catalogue.h"

namespace tarnwick::context {

std::map<std::string, PermissionGroup> build_fs_groups();

}  // namespace tarnwick::context
