// Writing JSON text directly, for answers too large to build as a Json tree
// first. The output is what the host's JSON writer (nlohmann's dump with
// invalid UTF-8 replaced) prints for the same value, so an answer reads the
// same whichever way it was made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::bridges::sql {

// Appends text as a JSON string (RFC 8259): quotation mark, reverse solidus
// and the control characters U+0000..U+001F escaped, everything else as it
// is. Each ill-formed UTF-8 sequence (as much of it as could have begun a
// character) becomes one U+FFFD, so the output is always valid UTF-8.
void append_json_string(std::string& out, std::string_view text);

void append_json_integer(std::string& out, std::int64_t value);

// The shortest text that reads back as value, with ".0" kept on whole
// numbers (3.0) and exponents as "1e+21", "1e-07". NaN and the infinities,
// which JSON has no text for, are written as null.
void append_json_real(std::string& out, double value);

}  // namespace tarnwick::bridges::sql
