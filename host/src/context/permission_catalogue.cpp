/*
 * Builds the whole catalogue by calling each namespace's builder and storing its manifest under
 * the namespace key; each core area gets the key "core:<area name>".
 */
#include "context/permission_catalogue.h"

#include <string>

#include "context/catalogue_core.h"
#include "context/catalogue_dialog.h"
#include "context/catalogue_fs.h"
#include "context/catalogue_sql.h"

namespace tarnwick::context {

PermissionCatalogue build_permission_catalogue() {
  // In key order, each manifest complete before the next one is begun.
  PermissionCatalogue catalogue;
  catalogue.insert_or_assign("core", build_core_manifest());
  // The map orders the keys by itself, so the order of these calls does not change the result.
  for (const CoreArea& area : core_areas()) {
    catalogue.insert_or_assign("core:" + std::string(area.name), build_core_area_manifest(area));
  }
  catalogue.insert_or_assign("dialog", build_dialog_manifest());
  catalogue.insert_or_assign("fs", build_fs_manifest());
  catalogue.insert_or_assign("sql", build_sql_manifest());
  return catalogue;
}

}  // namespace tarnwick::context
