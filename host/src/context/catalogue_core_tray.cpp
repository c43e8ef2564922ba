#include "context/catalogue_manifests.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

NamespaceManifest build_core_tray_manifest() {
  return area_manifest(
      // Every command of the area, in byte order.
      {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
       "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
       "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
      // The default group, in its stored order.
      {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
       "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
       "set_show_menu_on_left_click"});
}

}  // namespace tarnwick::context
