// Draws the window icon and writes the two committed forms of it into the
// given folder: tarnwick.png (installed with the desktop entry) and
// tarnwick-icon.rgba (the raw pixels the program embeds, since it must not
// decode PNG at run time).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "icon_picture.h"
#include "png_file.h"

namespace {

void write_raw(const std::filesystem::path& file, const std::vector<std::uint8_t>& pixels) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(pixels.data()),
            static_cast<std::streamsize>(pixels.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    namespace icon = tarnwick::icon_generator;
    const std::filesystem::path folder = argv[1];
    const auto pixels = icon::draw_icon();
    write_raw(folder / "tarnwick-icon.rgba", pixels);
    icon::write_png(folder / "tarnwick.png", pixels, icon::kIconSize, icon::kIconSize);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
