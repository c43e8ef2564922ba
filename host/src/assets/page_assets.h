// The interface's files, compiled into the program Brotli-compressed, and
// the mapping from a web-view request path to one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::assets {

// One entry of the asset table; points at constant data.
struct EmbeddedAsset {
  std::string_view key;                     // "/index.html", "/assets/..."
  std::span<const std::uint8_t> compressed; // raw Brotli stream
  std::size_t decoded_size = 0;
};

enum class CspHashKind { script, style };

struct CspHashEntry {
  CspHashKind kind = CspHashKind::script;
  std::string_view source;  // "'sha256-<44 Base64 characters>'"
};

// A description over constant data: copying it copies three views.
class PageAssets {
 public:
  PageAssets(std::span<const EmbeddedAsset> table, std::span<const CspHashEntry> global_hashes);

  // The description of the assets built into this program.
  static PageAssets embedded();

  // Called once when the event loop starts. Does nothing.
  void setup() const {}

  // The decoded bytes of the entry whose key equals key byte for byte, or
  // nothing for an unknown key or a stream that does not decode. Decodes
  // anew on every call into a buffer that belongs to the caller.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

  // Every entry as (key, stored compressed bytes), in table order.
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter() const;

  // The global hash list, then the page's own list (always empty here).
  std::vector<CspHashEntry> csp_hashes(std::string_view page_key) const;

 private:
  std::span<const EmbeddedAsset> table_;
  std::span<const CspHashEntry> global_hashes_;
};

// The answer to a request for the page's private host.
struct PageResponse {
  std::string key;          // the key that was finally found
  std::vector<std::uint8_t> body;
  std::string content_type;
  bool is_page = false;     // the key ends in ".html"
};

// Maps a request path (as the web view gives it, still percent-encoded) to
// an asset, with the fallbacks that make every unknown path the page.
// Nothing when not even "/index.html" is found.
std::optional<PageResponse> resolve_page_request(const PageAssets& assets,
                                                 std::string_view request_path);

// The content type for a requested path and its bytes.
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace tarnwick::assets
