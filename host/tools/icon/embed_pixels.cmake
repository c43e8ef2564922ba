# Turns the committed raw icon pixels into a C++ source that defines them as
# constant data, so the program needs no image decoder at run time.
#   cmake -DINPUT=tarnwick-icon.rgba -DOUTPUT=window_icon_pixels.cpp -P embed_pixels.cmake
set(expected_size 262144) # 256 x 256 x 4
file(SIZE "${INPUT}" size)
if(NOT size EQUAL expected_size)
  message(FATAL_ERROR "${INPUT} holds ${size} bytes, not the ${expected_size} of 256x256 RGBA")
endif()

file(READ "${INPUT}" hex HEX)
# 32 bytes to a line, then every byte as a literal.
string(REGEX REPLACE "(................................................................)" "\\1\n"
  hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by embed_pixels.cmake; do not edit.
#include <cstdint>

namespace tarnwick::context {

extern const std::uint8_t kWindowIconPixels[${expected_size}];
const std::uint8_t kWindowIconPixels[${expected_size}] = {
${bytes}};

}  // namespace tarnwick::context
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
