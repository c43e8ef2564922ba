# The libraries the platform-free library links, found once for every build
# that compiles it (the host's and the fuzz build's).
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
# GLib is no display library: the core and the asset packer use its
# checksums and Base64 and still run without a desktop.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
# Fontconfig, which GTK draws with too, answers which family of the page's
# font stack the machine has.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

set(tarnwick_core_libraries nlohmann_json::nlohmann_json SQLite::SQLite3 Threads::Threads
  PkgConfig::BROTLI PkgConfig::GLIB PkgConfig::FONTCONFIG)
