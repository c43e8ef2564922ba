#include "assets/csp_hash_source.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::assets {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct HashSourceCase {
  std::string input;
  std::string source;  // the standard SHA-256 test vector's digest, in Base64
};

TEST(CspHashSourceTest, QuotesTheBase64DigestInFiftyThreeCharacters) {
  const std::vector<HashSourceCase> cases = {
      // e3b0c442...7852b855
      {"", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
      // ba7816bf...f20015ad
      {"abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
      // 56 bytes: the length no longer fits the first padding block.
      // 248d6a61...19db06c1
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "'sha256-JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE='"},
      // 112 bytes: two whole blocks before the padding.
      // cf5b16a7...7afee9d1
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "'sha256-z1sWp3ivg4ADbOWeewSSNwskmxHo8HpRr6xFA3r+6dE='"},
      // cdc76e5c...c7112cd0
      {std::string(1000000, 'a'), "'sha256-zcduXJkU+5KBocfihNc+Z/GAmkiklyAOBG05zMcRLNA='"},
  };
  for (const HashSourceCase& c : cases) {
    const std::string source = sha256_hash_source(bytes_of(c.input));
    EXPECT_EQ(source, c.source) << "input of " << c.input.size() << " bytes";
    EXPECT_EQ(source.size(), 53u);
  }
}

}  // namespace
}  // namespace tarnwick::assets
