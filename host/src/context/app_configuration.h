// The configuration compiled into the program: identity, the one window, the
// asset-URL scope, build, packaging and bridge settings, and the package
// information. Nothing is read from a file at start.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::context {

// Names the application's folders; the SQL bridge needs it before the
// context exists.
inline constexpr std::string_view kAppIdentifier = "com.local.tarnwick";
// Every file below the user's Pictures folder; the dialog bridge's allowed
// set starts from it before the context exists.
inline constexpr std::string_view kAssetProtocolScopePattern = "$PICTURE/**";

struct WindowSettings {
  std::string label = "main";
  std::string url = "index.html";  // a path inside the embedded page assets
  std::string title;
  double width = 800.0;  // content area, logical pixels
  double height = 600.0;
  bool create = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool maximized = false;
  bool fullscreen = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  bool devtools = false;
  bool incognito = false;
  bool use_https_scheme = false;
  bool browser_extensions_enabled = false;
  bool autofill = true;
  std::optional<double> x, y, min_width, min_height, max_width, max_height;
};

// The list form of the asset-URL scope: path patterns with base-folder
// variables ("$PICTURE/**").
struct AssetProtocolScope {
  std::vector<std::string> patterns;
};

struct SecuritySettings {
  AssetProtocolScope asset_protocol_scope;
  bool asset_protocol_enabled = false;
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
};

struct BuildSettings {
  std::string dev_url;        // parsed and normalised web address
  std::string frontend_dist;  // "../dist"
};

struct AppConfiguration {
  std::string product_name;
  std::optional<std::string> main_binary_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  bool with_global_script_object = false;
  BuildSettings build;
  std::map<std::string, nlohmann::json> bridge_settings;
};

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;
  std::string build_metadata;
  bool operator==(const SemanticVersion&) const = default;
};

struct PackageInformation {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view crate_name;
};

// The default window icon: RGBA rows, top to bottom. Refers to constant data.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Throws std::runtime_error naming the fault when a stored text does not parse.
AppConfiguration make_app_configuration();
PackageInformation make_package_information(const AppConfiguration& configuration);
SemanticVersion parse_semantic_version(std::string_view text);

}  // namespace tarnwick::context
