// The page's encodeURIComponent, for tests and fuzz targets that build asset
// URLs as the page does: every byte but the unreserved ones percent-encoded.
#pragma once

#include <string>
#include <string_view>

#include "text/hex_digits.h"

namespace tarnwick::testing {

inline std::string encode_uri_component(std::string_view text) {
  std::string encoded;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded += '%';
      encoded += text::kUpperHexDigits[c >> 4];
      encoded += text::kUpperHexDigits[c & 15];
    }
  }
  return encoded;
}

}  // namespace tarnwick::testing
