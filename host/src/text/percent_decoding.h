// Percent-decoding of URI paths, as the web view hands them to the schemes.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::text {

// "%" with two hex digits becomes that byte; any other "%" stays as it is.
// The result is raw bytes: it need not be valid UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace tarnwick::text
