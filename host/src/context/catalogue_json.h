// The JSON form of the permission catalogue, as the bridge test host prints
// it: namespace key -> {default_group, permissions, groups, scope_schema},
// entries and groups under their records' own field names.
#pragma once

#include <nlohmann/json.hpp>

#include "context/permission_catalogue.h"

namespace tarnwick::context {

// Every map keeps its own (byte) order and every list its stored order. An
// absent optional field is left out; a present empty one is kept.
nlohmann::ordered_json catalogue_to_json(const PermissionCatalogue& catalogue);

// Each record's own form, found by nlohmann's conversions (ordered_json(entry)).
void to_json(nlohmann::ordered_json& out, const PermissionEntry& entry);
void to_json(nlohmann::ordered_json& out, const PermissionGroup& group);
void to_json(nlohmann::ordered_json& out, const NamespaceManifest& manifest);

}  // namespace tarnwick::context
