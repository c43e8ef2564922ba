# The window icon's pixels are committed as host/resources/tarnwick-icon.rgba
# and embedded at build time as constant data. The drawing program that made
# them (and host/resources/tarnwick.png) is built only on request:
#   cmake --build <dir> --target window-icon
include(${CMAKE_CURRENT_LIST_DIR}/embed_at_build.cmake)

set(tarnwick_icon_rgba ${CMAKE_CURRENT_SOURCE_DIR}/resources/tarnwick-icon.rgba)
set(tarnwick_icon_embedder ${CMAKE_CURRENT_SOURCE_DIR}/tools/icon/embed_pixels.cmake)
set(tarnwick_icon_source ${TARNWICK_GENERATED_DIR}/window_icon_pixels.cpp)

tarnwick_embed_at_build(${tarnwick_icon_rgba} ${tarnwick_icon_source} ${tarnwick_icon_embedder}
  "Embedding the window icon's pixels")
list(APPEND tarnwick_generated_sources ${tarnwick_icon_source})

find_package(PNG QUIET)
if(PNG_FOUND)
  add_executable(tarnwick-icon-generator EXCLUDE_FROM_ALL
    tools/icon/icon_generator_main.cpp tools/icon/icon_picture.cpp tools/icon/png_file.cpp)
  target_compile_options(tarnwick-icon-generator PRIVATE ${tarnwick_warnings})
  target_link_libraries(tarnwick-icon-generator PRIVATE PNG::PNG)
  add_custom_target(window-icon
    COMMAND tarnwick-icon-generator ${CMAKE_CURRENT_SOURCE_DIR}/resources
    COMMENT "Drawing the window icon into host/resources"
    VERBATIM)
endif()
