// JSON text may spell half of a UTF-16 surrogate pair as an escape ("\ud83d")
// without the other half: JSON.stringify writes one for a string cut in the
// middle of a character outside the Basic Multilingual Plane. No UTF-8 text
// can hold it, and nlohmann's parser refuses the whole document for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::text {

// json_text with the escape of every lone surrogate (a high one not followed
// at once by the escape of a low one, or a low one not preceded by a high
// one) spelt "\ufffd", the replacement character; the text keeps its length.
// Nothing when there is none, so that the usual text is not copied. Escapes
// are read as JSON reads them: a backslash escapes the character after it,
// so "\\ud83d" is a backslash followed by the letters "ud83d".
std::optional<std::string> replace_lone_surrogate_escapes(std::string_view json_text);

}  // namespace tarnwick::text
