// The record the window shell is built from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/page_assets.h"
#include "context/access_authority.h"
#include "context/app_configuration.h"

namespace tarnwick::context {

struct AppContext {
  AppConfiguration configuration;
  PackageInformation package_information;
  std::optional<std::vector<std::uint8_t>> application_icon;
  std::optional<WindowIcon> default_window_icon;
  AccessAuthority access_authority;
  std::optional<assets::PageAssets> assets;
  std::optional<std::vector<std::string>> global_scripts;
};

// Builds every value first, then fills out field by field in the record's
// order (app_context.cpp). Throws when a stored value cannot be built; the
// caller turns that into a fatal stop.
void build_app_context(AppContext& out, const assets::PageAssets& assets);

}  // namespace tarnwick::context
