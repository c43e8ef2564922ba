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

// The manifest of the file-system namespace "fs".
NamespaceManifest build_fs_manifest();

}  // namespace tarnwick::context
