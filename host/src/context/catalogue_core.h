// The manifests of the core namespace "core" and its nine areas. Each area's
// table is also what the grant gives the window "main" of that area: the
// commands of its default group.
#pragma once

#include <string_view>
#include <vector>

#include "context/permission_catalogue.h"

namespace tarnwick::context {

// One area of the window shell, named as in its namespace key ("window" in
// "core:window") and in the page's command keys ("plugin:window|title").
struct CoreArea {
  std::string_view name;
  std::vector<std::string_view> commands;          // byte order
  std::vector<std::string_view> default_commands;  // the default group's stored order
};

// The nine areas, in key order.
const std::vector<CoreArea>& core_areas();

NamespaceManifest build_core_manifest();

// The paired entries of every command of area, and its default group.
NamespaceManifest build_core_area_manifest(const CoreArea& area);

}  // namespace tarnwick::context
