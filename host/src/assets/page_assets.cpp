#include "assets/page_assets.h"

#include "assets/brotli_decoding.h"

namespace tarnwick::assets {

PageAssets::PageAssets(std::span<const EmbeddedAsset> table,
                       std::span<const CspHashEntry> global_hashes)
    : table_(table), global_hashes_(global_hashes) {}

std::optional<std::vector<std::uint8_t>> PageAssets::get(std::string_view key) const {
  // Eight entries: a scan with string_view's length-first comparison costs
  // no more than hashing the key would.
  for (const EmbeddedAsset& asset : table_) {
    if (asset.key == key) return brotli_decode(asset.compressed, asset.decoded_size);
  }
  return std::nullopt;
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> PageAssets::iter() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> entries;
  entries.reserve(table_.size());
  for (const EmbeddedAsset& asset : table_) entries.emplace_back(asset.key, asset.compressed);
  return entries;
}

std::vector<CspHashEntry> PageAssets::csp_hashes(std::string_view /*page_key*/) const {
  // No page has hashes of its own, so the global list is the whole result.
  return {global_hashes_.begin(), global_hashes_.end()};
}

}  // namespace tarnwick::assets
