/*
 * Turns an application context into one ordered JSON object for the bridge test tool. The to_json
 * overloads sit in the records' own namespace so that assigning a record, or a vector of them, to
 * ordered_json finds them by argument-dependent lookup. Nested records, such as the windows inside
 * the configuration, are converted through the same overloads. ordered_json keeps keys in
 * insertion order, so the dump lists fields in the order written here.
 */
#include "bridge_cli/context_dump.h"

#include "context/catalogue_json.h"
#include "context/optional_field.h"

// The records' JSON forms live in their own namespace, where nlohmann's
// conversions look for them; only this dump uses them.
namespace tarnwick::context {

using nlohmann::ordered_json;

void to_json(ordered_json& j, const WindowSettings& w) {
  // Resetting j to an empty object first makes the record's keys the only ones in it. The optional
  // fields go through put_if_present after all the required ones.
  j = ordered_json::object();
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
  put_if_present(j, "x", w.x);
  put_if_present(j, "y", w.y);
  put_if_present(j, "min_width", w.min_width);
  put_if_present(j, "min_height", w.min_height);
  put_if_present(j, "max_width", w.max_width);
  put_if_present(j, "max_height", w.max_height);
}

// The scope is written as its patterns alone, with no wrapping object.
void to_json(ordered_json& j, const AssetProtocolScope& scope) { j = scope.patterns; }

void to_json(ordered_json& j, const SecuritySettings& s) {
  j = ordered_json::object();
  j["asset_protocol_scope"] = s.asset_protocol_scope;
  j["asset_protocol_enabled"] = s.asset_protocol_enabled;
  put_if_present(j, "csp", s.csp);
  put_if_present(j, "dev_csp", s.dev_csp);
}

void to_json(ordered_json& j, const BuildSettings& b) {
  // A braced list of key and value pairs makes an object, so build becomes
  // {"dev_url":…,"frontend_dist":…} in that order.
  j = {{"dev_url", b.dev_url}, {"frontend_dist", b.frontend_dist}};
}

void to_json(ordered_json& j, const AppConfiguration& c) {
  j = ordered_json::object();
  j["product_name"] = c.product_name;
  put_if_present(j, "main_binary_name", c.main_binary_name);
  j["version"] = c.version;
  j["identifier"] = c.identifier;
  // The windows, the security settings and the global script flag are grouped under "app", while
  // build and bridge settings stay at the top level.
  j["app"] = {{"windows", c.windows},
              {"security", c.security},
              {"with_global_script_object", c.with_global_script_object}};
  j["build"] = c.build;
  j["bridge_settings"] = c.bridge_settings;
}

void to_json(ordered_json& j, const SemanticVersion& v) {
  j = {{"major", v.major},
       {"minor", v.minor},
       {"patch", v.patch},
       {"pre_release", v.pre_release},
       {"build_metadata", v.build_metadata}};
}

void to_json(ordered_json& j, const PackageInformation& p) {
  j = {{"name", p.name},
       {"version", p.version},
       {"authors", p.authors},
       {"description", p.description},
       {"crate_name", p.crate_name}};
}

void to_json(ordered_json& j, const WindowIcon& icon) {
  // Only the size and the count of RGBA bytes are written, not the pixels.
  j = {{"width", icon.width}, {"height", icon.height}, {"bytes", icon.rgba.size()}};
}

void to_json(ordered_json& j, const GrantedCommand& entry) {
  j = ordered_json::object();
  // A local origin is the plain string "local"; a remote one is an object that holds its URL
  // patterns under "remote".
  if (entry.origin.local) {
    j["origin"] = "local";
  } else {
    j["origin"] = {{"remote", entry.origin.remote_url_patterns}};
  }
  // Starting each list as an empty array makes an entry with no patterns show [] rather than null.
  j["windows"] = ordered_json::array();
  for (const auto& p : entry.window_patterns) j["windows"].push_back(p.text());
  j["webviews"] = ordered_json::array();
  for (const auto& p : entry.webview_patterns) j["webviews"].push_back(p.text());
  put_if_present(j, "scope_id", entry.scope_id);
}

}  // namespace tarnwick::context

namespace tarnwick::testing {

nlohmann::ordered_json context_to_json(const context::AppContext& app_context) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["configuration"] = app_context.configuration;
  j["package_information"] = app_context.package_information;
  context::put_if_present(j, "default_window_icon", app_context.default_window_icon);
  j["grant"] = app_context.access_authority.allowed_commands();
  j["denied"] = app_context.access_authority.denied_commands();
  j["catalogue"] = context::catalogue_to_json(app_context.access_authority.catalogue());
  return j;
}

}  // namespace tarnwick::testing
