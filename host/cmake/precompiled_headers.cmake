# Precompiled headers: nlohmann/json alone costs seconds per unit, and most
# units include it through the command types. A target that pays for it
# parses these once; a small one borrows a bigger target's header, which needs
# the same compile flags (-Winvalid-pch with -Werror stops a build whose
# header does not fit). tools/check-tidy strips them, as clang-tidy cannot
# read gcc's. TARNWICK_PCH=OFF builds without them, which shows a unit that
# leans on them for an include of its own.
option(TARNWICK_PCH "Precompile nlohmann/json and the heavy standard headers" ON)
set(tarnwick_pch_headers <nlohmann/json.hpp> <algorithm> <filesystem> <functional> <map>
  <memory> <mutex> <optional> <stdexcept> <string> <string_view> <vector>)

function(tarnwick_precompile target)
  if(TARNWICK_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(tarnwick_reuse_precompiled target from)
  if(TARNWICK_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
