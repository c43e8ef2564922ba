// The asset table built into the program, checked against the interface's
// build output that it was packed from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "assets/csp_hash_source.h"
#include "assets/page_assets.h"

namespace tarnwick::assets {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// This file lives in host/tests/assets/ of the source tree.
fs::path interface_dist() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "interface" /
         "dist";
}

// Keys take the table's form: "/" plus the generic relative path, so dist/assets/x.js becomes
// "/assets/x.js". Each file is read in one piece, sized by file_size.
std::map<std::string, Bytes> files_of(const fs::path& dist) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    Bytes bytes(fs::file_size(entry.path()));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    files["/" + fs::relative(entry.path(), dist).generic_string()] = std::move(bytes);
  }
  return files;
}

std::string extension_of(std::string_view key) { return fs::path(key).extension().string(); }

// A multiset counts repeats, so the comparison demands exactly one of each kind, not merely at
// least one.
TEST(EmbeddedAssetsTest, HoldsThePageOneScriptOneStyleSheetAndFiveFontFiles) {
  std::multiset<std::string> extensions;
  for (const auto& [key, compressed] : PageAssets::embedded().iter()) {
    if (key == "/index.html") {
      extensions.insert("page");
    } else {
      extensions.insert(extension_of(key));
      EXPECT_TRUE(key.starts_with("/assets/")) << key;
    }
  }
  EXPECT_EQ(extensions, (std::multiset<std::string>{"page", ".js", ".css", ".eot", ".svg", ".ttf",
                                                    ".woff", ".woff2"}));
}

TEST(EmbeddedAssetsTest, EveryEntryDecodesToItsFileInTheInterfaceBuild) {
  const std::map<std::string, Bytes> files = files_of(interface_dist());
  const PageAssets assets = PageAssets::embedded();
  const auto entries = assets.iter();
  // The counts are checked first, since the loop below only proves that each entry has a file and
  // not the reverse.
  ASSERT_EQ(entries.size(), files.size()) << "stale build? packed from " << interface_dist();
  for (const auto& [key, compressed] : entries) {
    const auto file = files.find(std::string(key));
    ASSERT_NE(file, files.end()) << key << " is not in " << interface_dist();
    const auto decoded = assets.get(key);
    ASSERT_TRUE(decoded) << key;
    // decoded is an optional, so it is compared through *decoded with the file's bytes.
    EXPECT_TRUE(*decoded == file->second) << key;
    // iter hands out the stored stream, not the file.
    EXPECT_FALSE(
        std::equal(compressed.begin(), compressed.end(), file->second.begin(), file->second.end()))
        << key;
  }
}

// The loop keeps the last ".js" key. If none is found, script_key stays empty, get answers
// nothing, and the ASSERT stops the test.
TEST(EmbeddedAssetsTest, TheOneGlobalHashIsThatOfTheDecodedScript) {
  const PageAssets assets = PageAssets::embedded();
  std::string script_key;
  for (const auto& [key, compressed] : assets.iter()) {
    if (extension_of(key) == ".js") script_key = key;
  }
  const auto script = assets.get(script_key);
  ASSERT_TRUE(script);

  const auto hashes = assets.csp_hashes("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].kind, CspHashKind::script);
  EXPECT_EQ(hashes[0].source, sha256_hash_source(*script));
  EXPECT_EQ(hashes[0].source.size(), 53u);
}

// Lookups neither fold case nor add a missing leading '/'.
TEST(EmbeddedAssetsTest, KeysCompareByteForByte) {
  const PageAssets assets = PageAssets::embedded();
  EXPECT_TRUE(assets.get("/index.html"));
  EXPECT_EQ(assets.get("/INDEX.HTML"), std::nullopt);
  EXPECT_EQ(assets.get("index.html"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::assets
