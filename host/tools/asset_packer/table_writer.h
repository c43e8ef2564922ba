// The generated C++ source that holds the asset table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::asset_packer {

struct PackedAsset {
  std::string key;
  std::vector<std::uint8_t> compressed;
  std::size_t decoded_size = 0;
};

// A translation unit defining PageAssets::embedded() over the assets, in the
// given order, and the one global hash entry (kind script) with the given
// hash source.
std::string write_asset_table(const std::vector<PackedAsset>& assets,
                              std::string_view script_hash_source);

}  // namespace tarnwick::asset_packer
