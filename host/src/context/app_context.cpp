/*
 * Assembles the shell's context from the compiled configuration, package data, default icon, page
 * assets and an access authority over the catalogue and grant.
 */
#include "context/app_context.h"

#include "context/window_icon.h"

namespace tarnwick::context {

void build_app_context(AppContext& out, const assets::PageAssets& assets) {
  AppConfiguration configuration = make_app_configuration();
  assets::PageAssets own_assets = assets;
  PackageInformation package_information = make_package_information(configuration);
  PermissionCatalogue catalogue = build_permission_catalogue();
  ResolvedGrant grant = build_resolved_grant();
  AccessAuthority authority(std::move(catalogue), std::move(grant));

  out.configuration = std::move(configuration);
  out.package_information = std::move(package_information);
  // Reset, so a reused out keeps no earlier application icon or global scripts.
  out.application_icon.reset();
  out.default_window_icon = default_window_icon();
  out.access_authority = std::move(authority);
  out.assets = own_assets;
  out.global_scripts.reset();
}

}  // namespace tarnwick::context
