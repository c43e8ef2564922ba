/*
 * Resolves a request path to a table entry: strips one trailing "/" and the leading "/",
 * percent-decodes and repairs UTF-8, then tries the key, the key plus ".html", the key as a
 * folder's index, and "/index.html".
 */
#include "assets/page_request.h"

#include <array>

#include "assets/content_type.h"
#include "text/percent_decoding.h"
#include "text/utf8_lossy.h"

namespace tarnwick::assets {

namespace {

constexpr std::string_view kPageKey = "/index.html";

// Components split at "/" and "\" and joined with "/" behind a leading "/".
// "." and ".." stay: only table keys are ever answered, so they reach nothing.
std::string key_for(std::string_view relative_path) {
  std::string key = "/";
  key.reserve(relative_path.size() + 1);
  for (char c : relative_path) key += c == '\\' ? '/' : c;
  return key;
}

}  // namespace

std::optional<PageResponse> resolve_page_request(const PageAssets& assets,
                                                 std::string_view request_path) {
  // Only one slash is removed: "/docs/" becomes "docs", which reaches "/docs/index.html" as the
  // third candidate.
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string decoded = text::utf8_lossy(text::percent_decode(request_path));
  std::string_view path = decoded;
  if (path.starts_with('/')) path.remove_prefix(1);

  std::string key = key_for(path.empty() ? std::string_view("index.html") : path);
  std::array<std::string, 4> candidates = {key, key + ".html", key + "/index.html",
                                           std::string(kPageKey)};
  for (std::string& candidate : candidates) {
    std::optional<std::vector<std::uint8_t>> bytes = assets.get(candidate);
    if (!bytes) continue;

    PageResponse response;
    response.is_page = candidate.ends_with(".html");
    if (response.is_page) {
      // HTML bodies pass through utf8_lossy, so invalid sequences in a page are replaced before it
      // is served; other assets keep their bytes.
      std::string text = text::utf8_lossy(*bytes);
      response.body.assign(text.begin(), text.end());
    } else {
      response.body = std::move(*bytes);
    }
    // The type is judged from the requested path, not the found key, together with the body's
    // signature.
    response.content_type = content_type_for(path, response.body);
    response.key = std::move(candidate);
    return response;
  }
  return std::nullopt;
}

}  // namespace tarnwick::assets
