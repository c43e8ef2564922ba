#include "bridge_cli/context_dump.h"

#include "context/catalogue_json.h"

namespace tarnwick::testing {

namespace {

using nlohmann::ordered_json;

template <typename T>
void put_optional(ordered_json& object, const char* key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

ordered_json window_to_json(const context::WindowSettings& w) {
  ordered_json j;
  j["label"] = w.label;
  j["url"] = w.url;
  j["title"] = w.title;
  j["width"] = w.width;
  j["height"] = w.height;
  j["create"] = w.create;
  j["resizable"] = w.resizable;
  j["maximizable"] = w.maximizable;
  j["minimizable"] = w.minimizable;
  j["closable"] = w.closable;
  j["decorations"] = w.decorations;
  j["shadow"] = w.shadow;
  j["visible"] = w.visible;
  j["focus"] = w.focus;
  j["focusable"] = w.focusable;
  j["maximized"] = w.maximized;
  j["fullscreen"] = w.fullscreen;
  j["transparent"] = w.transparent;
  j["always_on_top"] = w.always_on_top;
  j["always_on_bottom"] = w.always_on_bottom;
  j["skip_taskbar"] = w.skip_taskbar;
  j["content_protected"] = w.content_protected;
  j["drag_drop_enabled"] = w.drag_drop_enabled;
  j["zoom_hotkeys_enabled"] = w.zoom_hotkeys_enabled;
  j["devtools"] = w.devtools;
  j["incognito"] = w.incognito;
  j["use_https_scheme"] = w.use_https_scheme;
  j["browser_extensions_enabled"] = w.browser_extensions_enabled;
  j["autofill"] = w.autofill;
  put_optional(j, "x", w.x);
  put_optional(j, "y", w.y);
  put_optional(j, "min_width", w.min_width);
  put_optional(j, "min_height", w.min_height);
  put_optional(j, "max_width", w.max_width);
  put_optional(j, "max_height", w.max_height);
  return j;
}

ordered_json configuration_to_json(const context::AppConfiguration& c) {
  ordered_json j;
  j["product_name"] = c.product_name;
  put_optional(j, "main_binary_name", c.main_binary_name);
  j["version"] = c.version;
  j["identifier"] = c.identifier;
  ordered_json app;
  app["windows"] = ordered_json::array();
  for (const auto& w : c.windows) app["windows"].push_back(window_to_json(w));
  ordered_json security;
  security["asset_protocol_scope"] = c.security.asset_protocol_scope.patterns;
  security["asset_protocol_enabled"] = c.security.asset_protocol_enabled;
  put_optional(security, "csp", c.security.csp);
  put_optional(security, "dev_csp", c.security.dev_csp);
  app["security"] = security;
  app["with_global_script_object"] = c.with_global_script_object;
  j["app"] = app;
  j["build"] = {{"dev_url", c.build.dev_url}, {"frontend_dist", c.build.frontend_dist}};
  j["bridge_settings"] = ordered_json::object();
  for (const auto& [name, settings] : c.bridge_settings) j["bridge_settings"][name] = settings;
  return j;
}

ordered_json package_to_json(const context::PackageInformation& p) {
  ordered_json version;
  version["major"] = p.version.major;
  version["minor"] = p.version.minor;
  version["patch"] = p.version.patch;
  version["pre_release"] = p.version.pre_release;
  version["build_metadata"] = p.version.build_metadata;
  ordered_json j;
  j["name"] = p.name;
  j["version"] = version;
  j["authors"] = p.authors;
  j["description"] = p.description;
  j["crate_name"] = p.crate_name;
  return j;
}

ordered_json grant_to_json(const context::CommandGrantMap& commands) {
  ordered_json j = ordered_json::object();
  for (const auto& [key, entries] : commands) {
    ordered_json list = ordered_json::array();
    for (const auto& entry : entries) {
      ordered_json e;
      if (entry.origin.local) {
        e["origin"] = "local";
      } else {
        e["origin"] = {{"remote", entry.origin.remote_url_patterns}};
      }
      e["windows"] = ordered_json::array();
      for (const auto& p : entry.window_patterns) e["windows"].push_back(p.text());
      e["webviews"] = ordered_json::array();
      for (const auto& p : entry.webview_patterns) e["webviews"].push_back(p.text());
      put_optional(e, "scope_id", entry.scope_id);
      list.push_back(std::move(e));
    }
    j[key] = std::move(list);
  }
  return j;
}

}  // namespace

ordered_json context_to_json(const context::AppContext& app_context) {
  ordered_json j;
  j["configuration"] = configuration_to_json(app_context.configuration);
  j["package_information"] = package_to_json(app_context.package_information);
  if (app_context.default_window_icon) {
    j["default_window_icon"] = {{"width", app_context.default_window_icon->width},
                                {"height", app_context.default_window_icon->height},
                                {"bytes", app_context.default_window_icon->rgba.size()}};
  }
  j["grant"] = grant_to_json(app_context.access_authority.allowed_commands());
  j["denied"] = grant_to_json(app_context.access_authority.denied_commands());
  j["catalogue"] = context::catalogue_to_json(app_context.access_authority.catalogue());
  return j;
}

}  // namespace tarnwick::testing
