/*
 * Assembles the fs manifest: command entries and per-base scope entries share one permissions map
 * keyed by identifier, and the folder-set groups go in a separate map.
 */
#include "context/catalogue_fs.h"

#include "context/catalogue_fs_commands.h"
#include "context/catalogue_fs_groups.h"
#include "context/catalogue_fs_scopes.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_fs_manifest() {
  NamespaceManifest manifest;
  // The third member is the group "deny-default", not a permission.
  manifest.default_group = default_group(
      {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"});
  insert_fs_command_entries(manifest.permissions);
  // An identifier made by both inserts keeps the entry inserted later.
  insert_fs_scope_entries(manifest.permissions);
  manifest.groups = build_fs_groups();
  return manifest;
}

}  // namespace tarnwick::context
