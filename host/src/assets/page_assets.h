// The interface's files, compiled into the program Brotli-compressed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::assets {

// One entry of the asset table; points at constant data.
struct EmbeddedAsset {
  std::string_view key;                      // "/index.html", "/assets/..."
  std::span<const std::uint8_t> compressed;  // raw Brotli stream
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
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

  // Every entry as (key, stored compressed bytes), in table order.
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter() const;

  // The global hash list, then the page's own list (always empty here).
  std::vector<CspHashEntry> csp_hashes(std::string_view page_key) const;

 private:
  std::span<const EmbeddedAsset> table_;
  std::span<const CspHashEntry> global_hashes_;
};

}  // namespace tarnwick::assets
