// What makes up the file-system namespace "fs": its permissions (commands
// and folder scopes) and its folder-set groups.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "context/permission_catalogue.h"

namespace tarnwick::context {

// A folder name of the scope permissions and groups, with the base-folder
// variables it stands for, in their stored order.
struct FsBase {
  std::string_view name;
  std::vector<std::string_view> variables;
};

// The 25 bases in key order ("app" first: the five application folders).
const std::vector<FsBase>& fs_bases();

// The permissions over single and several commands, and the empty ones.
void insert_fs_command_entries(std::map<std::string, PermissionEntry>& permissions);

// "scope" and the three scope permissions of every base.
void insert_fs_scope_entries(std::map<std::string, PermissionEntry>& permissions);

// The six folder-set groups of every base and "deny-default".
std::map<std::string, PermissionGroup> build_fs_groups();

}  // namespace tarnwick::context
