# Turns a page script (a JavaScript file of the host's sources) into a C++
# raw string literal, for the source beside it to include as a constant.
#   cmake -DINPUT=page_bridge.js -DOUTPUT=page_bridge.js.inc -P embed_script.cmake
set(delimiter "tarnwick_script")
file(READ "${INPUT}" text)
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the literal's closing \")${delimiter}\"")
endif()
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by embed_script.cmake; do not edit.
R\"${delimiter}(${text})${delimiter}\"
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
