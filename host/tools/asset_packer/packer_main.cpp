// tarnwick-asset-packer DIST OUTPUT
//
// Packs the interface's build output into a C++ source file that the host
// compiles in: every file Brotli-compressed under its path key, and the
// content-security-policy hash of the script. Exits 1 with a message on the
// error stream when the output folder does not have the expected shape.
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>

#include "assets/csp_hash_source.h"
#include "brotli_encoding.h"
#include "dist_listing.h"
#include "table_writer.h"

namespace tarnwick::asset_packer {

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  std::uintmax_t size = fs::file_size(path, error);
  if (!in || error) throw PackError("cannot read " + path.string());
  std::vector<std::uint8_t> bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    throw PackError("cannot read " + path.string() + ": it changed while being read");
  }
  return bytes;
}

// Written beside the target and renamed over it, so that a failed run never
// leaves a half-written table for the next build to compile.
void write_file_atomically(const fs::path& path, const std::string& text) {
  fs::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw PackError("cannot write " + temporary.string() + ": " + std::strerror(errno));
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) throw PackError("cannot write " + path.string() + ": " + error.message());
}

void pack(const fs::path& dist, const fs::path& output) {
  DistListing listing = list_dist(dist);

  std::vector<std::vector<std::uint8_t>> contents;
  for (const DistFile& file : listing.files) contents.push_back(read_file(file.path));

  // Quality 11 is slow; the files compress independently.
  std::vector<std::future<std::vector<std::uint8_t>>> compressing;
  for (const std::vector<std::uint8_t>& bytes : contents) {
    compressing.push_back(
        std::async(std::launch::async, [&bytes] { return brotli_compress(bytes); }));
  }

  std::vector<PackedAsset> assets;
  std::string script_hash_source;
  for (std::size_t i = 0; i < listing.files.size(); ++i) {
    assets.push_back({listing.files[i].key, compressing[i].get(), contents[i].size()});
    if (listing.files[i].key == listing.script_key) {
      script_hash_source = assets::sha256_hash_source(contents[i]);
    }
  }

  write_file_atomically(output, write_asset_table(assets, script_hash_source));
}

}  // namespace

}  // namespace tarnwick::asset_packer

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tarnwick-asset-packer DIST OUTPUT\n";
    return 2;
  }
  try {
    tarnwick::asset_packer::pack(argv[1], argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "tarnwick-asset-packer: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
