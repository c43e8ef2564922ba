// The mapping from a web-view request path to one of the page's files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/page_assets.h"

namespace tarnwick::assets {

// The answer to a request for the page's private host.
struct PageResponse {
  std::string key;  // the key that was finally found
  std::vector<std::uint8_t> body;
  std::string content_type;
  bool is_page = false;  // the key ends in ".html"
};

// Maps a request path (as the web view gives it, still percent-encoded) to
// an asset, with the fallbacks that make every unknown path the page.
// Nothing when not even "/index.html" is found.
[[nodiscard]] std::optional<PageResponse> resolve_page_request(const PageAssets& assets,
                                                               std::string_view request_path);

}  // namespace tarnwick::assets
