// TEXT values and column names as valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::bridges::sql {

// bytes unchanged when they are valid UTF-8; otherwise each byte that does not
// begin a valid sequence becomes U+FFFD. SQLite stores whatever bytes it is
// given as TEXT (CAST(x'ff' AS TEXT)), and the JSON writer refuses to write
// invalid UTF-8, so an answer holding such a value could not reach the page.
std::string utf8_text(std::string_view bytes);

}  // namespace tarnwick::bridges::sql
