#include "context/grant.h"

#include <string_view>

namespace tarnwick::context {

namespace {

struct GrantedArea {
  std::string_view prefix;
  std::vector<std::string_view> commands;
};

// Listed by prefix, each run in byte order of the command names.
const std::vector<GrantedArea>& granted_areas() {
  static const std::vector<GrantedArea> areas = {
      {"plugin:app|",
       {"bundle_type", "identifier", "kesto_version", "name", "register_listener",
        "remove_listener", "supports_multiple_windows", "version"}},
      {"plugin:dialog|", {"confirm", "open"}},
      {"plugin:event|", {"emit", "emit_to", "listen", "unlisten"}},
      {"plugin:image|", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"plugin:menu|",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"plugin:path|",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"plugin:resources|", {"close"}},
      {"plugin:sql|", {"execute", "load", "select"}},
      {"plugin:tray|",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"plugin:webview|",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"plugin:window|",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  return areas;
}

}  // namespace

const std::vector<std::string>& granted_command_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (const auto& area : granted_areas()) {
      for (auto command : area.commands) out.push_back(std::string(area.prefix).append(command));
    }
    return out;
  }();
  return keys;
}

ResolvedGrant build_resolved_grant() {
  ResolvedGrant grant;
  for (const auto& key : granted_command_keys()) {
    GrantedCommand entry;
    entry.origin.local = true;
    entry.window_patterns.emplace_back("main");
    grant.allowed_commands[key] = {std::move(entry)};
  }
  return grant;
}

}  // namespace tarnwick::context
