# Packs the interface's build output (interface/dist/) into a generated C++
# asset table that tarnwick_core compiles in. The packer runs again whenever
# the interface is rebuilt or the packer itself changes.
set(asset_packer_dir ${CMAKE_CURRENT_SOURCE_DIR}/tools/asset_packer)
file(GLOB asset_packer_sources CONFIGURE_DEPENDS ${asset_packer_dir}/*.cpp)
add_executable(tarnwick-asset-packer ${asset_packer_sources}
  # The hash code is shared with the host, so the build-time hash and the one
  # the host's tests recompute come from the same place.
  ${CMAKE_CURRENT_SOURCE_DIR}/src/assets/csp_hash_source.cpp)
target_include_directories(tarnwick-asset-packer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_compile_options(tarnwick-asset-packer PRIVATE ${tarnwick_warnings})
target_link_libraries(tarnwick-asset-packer PRIVATE PkgConfig::BROTLI PkgConfig::GLIB Threads::Threads)
set_target_properties(tarnwick-asset-packer PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools)

set(page_assets_table ${TARNWICK_GENERATED_DIR}/page_assets_table.cpp)
add_custom_command(
  OUTPUT ${page_assets_table}
  COMMAND tarnwick-asset-packer ${TARNWICK_INTERFACE_DIST} ${page_assets_table}
  DEPENDS tarnwick-asset-packer interface_dist ${TARNWICK_INTERFACE_STAMP}
  COMMENT "Packing the interface into the host's asset table"
  VERBATIM)
list(APPEND tarnwick_generated_sources ${page_assets_table})
