// The fs namespace's permissions over single and several commands, and the
// empty ones.
#pragma once

#include <map>
#include <string>

#include "context/permission_catalogue.h"

namespace tarnwick::context {

void insert_fs_command_entries(std::map<std::string, PermissionEntry>& permissions);

}  // namespace tarnwick::context
