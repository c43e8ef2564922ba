// A hand-made asset table, so that broken streams and odd keys can be shown.
#include "assets/page_assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "assets/page_request.h"

namespace tarnwick::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// out is sized to Brotli's worst case for the input. BrotliEncoderCompress writes the real length
// back into size, which resize then trims to.
Bytes compress(const Bytes& bytes) {
  Bytes out(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t size = out.size();
  EXPECT_EQ(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                  bytes.data(), &size, out.data()),
            BROTLI_TRUE);
  out.resize(size);
  return out;
}

// Poorly compressible, so that the stored stream spans several 4096-byte
// input chunks as well as output chunks.
Bytes noise(std::size_t size) {
  Bytes bytes(size);
  // The fixed seed gives the same bytes on every run. Shifting by 23 keeps the high bits of the
  // 32-bit state, which vary more than its low bits.
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 23);
  }
  return bytes;
}

class HandMadeAssetsTest : public ::testing::Test {
 protected:
  const Bytes large_ = noise(20000);
  const Bytes large_stream_ = compress(large_);
  // Keeps only the first 9000 bytes of a stream that is over 12288 bytes long, so the decoder runs
  // out of input in the middle.
  const Bytes truncated_stream_ = Bytes(large_stream_.begin(), large_stream_.begin() + 9000);
  const Bytes garbage_ = bytes_of("not a brotli stream");
  // A page whose bytes are not valid UTF-8: "\xC3(" is a broken two-byte
  // sequence.
  const Bytes page_ = bytes_of("<p>caf\xC3(</p>");
  const Bytes page_stream_ = compress(page_);
  const Bytes binary_ = bytes_of("\xC3(\xFF");
  const Bytes binary_stream_ = compress(binary_);
  const Bytes docs_stream_ = compress(bytes_of("docs page"));
  const Bytes guide_stream_ = compress(bytes_of("guide page"));
  const Bytes accented_stream_ = compress(bytes_of("accented"));

  // Each row holds a key, its stored stream and the decoded size it claims. Members initialise in
  // declaration order, so every stream already exists here, and table_ exists before assets_ below
  // refers to it.
  std::vector<EmbeddedAsset> table_ = {
      {"/large.bin", large_stream_, large_.size()},
      {"/truncated.bin", truncated_stream_, large_.size()},
      {"/garbage.bin", garbage_, 100},
      {"/empty.bin", {}, 0},
      {"/binary.bin", binary_stream_, binary_.size()},
      {"/docs.html", docs_stream_, 9},
      {"/docs/index.html", docs_stream_, 9},
      {"/guide/index.html", guide_stream_, 10},
      {"/caf\xEF\xBF\xBD.txt", accented_stream_, 8},
      {"/index.html", page_stream_, page_.size()},
  };
  const std::vector<CspHashEntry> hashes_ = {{CspHashKind::script, "'sha256-x'"}};
  const PageAssets assets_{table_, hashes_};
};

TEST_F(HandMadeAssetsTest, GetDecodesAStreamLargerThanTheStagingBuffers) {
  // 3 * 4096 is 12288 bytes, which makes sure the stream really crosses several input chunks.
  ASSERT_GT(large_stream_.size(), 3 * 4096u);
  EXPECT_EQ(assets_.get("/large.bin"), large_);
}

TEST_F(HandMadeAssetsTest, GetAnswersNothingForAStreamThatDoesNotDecode) {
  EXPECT_EQ(assets_.get("/truncated.bin"), std::nullopt);
  EXPECT_EQ(assets_.get("/garbage.bin"), std::nullopt);
  EXPECT_EQ(assets_.get("/empty.bin"), std::nullopt);
}

TEST_F(HandMadeAssetsTest, GetComparesKeysByteForByte) {
  EXPECT_NE(assets_.get("/large.bin"), std::nullopt);
  const std::vector<std::string_view> near_misses = {
      "/LARGE.BIN", "large.bin", "/large.bin/", "/large.bi", std::string_view("/large.bin\0", 11)};
  for (std::string_view key : near_misses) {
    EXPECT_EQ(assets_.get(key), std::nullopt) << key;
  }
}

TEST_F(HandMadeAssetsTest, IterYieldsTheStoredStreamsInTableOrder) {
  const auto entries = assets_.iter();
  ASSERT_EQ(entries.size(), table_.size());
  for (std::size_t i = 0; i < table_.size(); ++i) {
    EXPECT_EQ(entries[i].first, table_[i].key);
    // Equal data pointers show that iter returns views of the table's own storage, not copies.
    EXPECT_EQ(entries[i].second.data(), table_[i].compressed.data());
    EXPECT_EQ(entries[i].second.size(), table_[i].compressed.size());
  }
}

TEST_F(HandMadeAssetsTest, CspHashesAreTheGlobalListForAnyPage) {
  for (std::string_view page : {"/index.html", "/docs.html", "/unknown"}) {
    const auto hashes = assets_.csp_hashes(page);
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0].kind, CspHashKind::script);
    EXPECT_EQ(hashes[0].source, "'sha256-x'");
  }
}

struct MappingCase {
  std::string request;
  std::string key;
};

TEST_F(HandMadeAssetsTest, RequestFallbacksRunInTheirOrder) {
  // "/truncated.bin" names a key whose stream does not decode, so it takes the page. A valid
  // percent-encoded sequence that names no key also gets the page.
  const std::vector<MappingCase> cases = {
      {"/docs", "/docs.html"},          // ".html" before "/index.html"
      {"/guide", "/guide/index.html"},  // then "/index.html" under the path
      {"/guide/", "/guide/index.html"},
      {"/nowhere", "/index.html"},
      {"/truncated.bin", "/index.html"},  // a broken stream counts as missing
      {"/caf%C3%A9.txt", "/index.html"},
      {"/caf%FF.txt", "/caf\xEF\xBF\xBD.txt"},  // invalid UTF-8 becomes U+FFFD
      {"/caf%EF%BF%BD.txt", "/caf\xEF\xBF\xBD.txt"},
  };
  for (const MappingCase& c : cases) {
    const auto response = resolve_page_request(assets_, c.request);
    ASSERT_TRUE(response) << c.request;
    EXPECT_EQ(response->key, c.key) << c.request;
  }
}

// The same broken sequence is replaced with the U+FFFD bytes in the page, while the non-page
// asset's bytes come back unchanged.
TEST_F(HandMadeAssetsTest, OnlyAPageIsTurnedIntoValidText) {
  const auto page = resolve_page_request(assets_, "/");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->is_page);
  EXPECT_EQ(page->body, bytes_of("<p>caf\xEF\xBF\xBD(</p>"));

  const auto binary = resolve_page_request(assets_, "/binary.bin");
  ASSERT_TRUE(binary);
  EXPECT_FALSE(binary->is_page);
  EXPECT_EQ(binary->body, binary_);
}

// A page that fails to decode, or a table that has no page at all, leaves nothing to fall back on,
// so the result is nullopt.
TEST(PageRequestTest, IsAnErrorOnlyWhenNotEvenThePageDecodes) {
  const Bytes garbage = bytes_of("not a brotli stream");
  const std::vector<EmbeddedAsset> table = {{"/index.html", garbage, 100}};
  const PageAssets assets(table, {});
  EXPECT_EQ(resolve_page_request(assets, "/"), std::nullopt);
  EXPECT_EQ(resolve_page_request(PageAssets({}, {}), "/index.html"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::assets
