# The scripts the shell puts into every page are JavaScript files of their
# own, beside the C++ that hands them out, so that the page's formatter and
# linter see them. Each is embedded at build time as a raw string literal
# that its source includes as "NAME.js.inc" from TARNWICK_PAGE_SCRIPTS_DIR;
# TARNWICK_PAGE_SCRIPT_SOURCES lists those files for the target that
# compiles the sources. Included by the host's build and the fuzz build.
include(${CMAKE_CURRENT_LIST_DIR}/embed_at_build.cmake)

get_filename_component(page_scripts_host_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(page_scripts_embedder ${page_scripts_host_dir}/tools/page_scripts/embed_script.cmake)
set(TARNWICK_PAGE_SCRIPTS_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/page_scripts)
set(TARNWICK_PAGE_SCRIPT_SOURCES)
file(MAKE_DIRECTORY ${TARNWICK_PAGE_SCRIPTS_DIR})

foreach(script web_page/page_bridge.js bridges/dialog/dialog_page.js)
  get_filename_component(script_name ${script} NAME)
  set(script_input ${page_scripts_host_dir}/src/${script})
  set(script_output ${TARNWICK_PAGE_SCRIPTS_DIR}/${script_name}.inc)
  tarnwick_embed_at_build(${script_input} ${script_output} ${page_scripts_embedder}
    "Embedding the page script ${script}")
  list(APPEND TARNWICK_PAGE_SCRIPT_SOURCES ${script_output})
endforeach()
