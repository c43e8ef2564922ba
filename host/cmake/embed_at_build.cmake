# Data that the program carries in its code is written at build time by a
# CMake script, run as `cmake -DINPUT=<input> -DOUTPUT=<output> -P <script>`,
# and written again whenever the input or the script changes.
include_guard(GLOBAL)

function(tarnwick_embed_at_build input output script comment)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -P ${script}
    DEPENDS ${input} ${script}
    COMMENT ${comment}
    VERBATIM)
endfunction()
