// The two schemes the web view loads from: "tarnwick" serves the embedded
// page (origin tarnwick://localhost), "asset" serves the local files that
// the allowed set names.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>

#include "assets/page_assets.h"
#include "local_assets/allowed_paths.h"

namespace tarnwick::gtk_shell {

inline constexpr std::string_view kPageScheme = "tarnwick";
inline constexpr std::string_view kAssetScheme = "asset";
inline constexpr std::string_view kPageOrigin = "tarnwick://localhost";

// Main thread, before the first web view of context loads anything. The
// page handler answers at once from memory; the asset handler finishes its
// requests later, on the main thread, once a worker has opened the file,
// and its bodies are read from the file as the web view takes them. The
// context keeps what they need.
void register_uri_schemes(WebKitWebContext* context, assets::PageAssets assets,
                          std::shared_ptr<local_assets::AllowedPaths> allowed);

}  // namespace tarnwick::gtk_shell
