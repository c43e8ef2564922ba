/*
 * Builds the menu area's manifest through area_manifest: an allow and a deny entry for each of the
 * 22 commands in the first list, and a default group naming the allow entries of the second list
 * in that list's order.
 */
#include "context/catalogue_manifests.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_core_menu_manifest() {
  // Underscores become hyphens in identifiers, so "remove_at" yields "allow-remove-at" and
  // "deny-remove-at"; the second list adds no entries and only sets the group's member order.
  return area_manifest(
      // Every command of the area, in byte order.
      {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
       "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
       "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
       "set_checked", "set_enabled", "set_icon", "set_text", "text"},
      // The default group, in its stored order.
      {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
       "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text",
       "is_enabled", "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp",
       "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"});
}

}  // namespace tarnwick::context
