/*
 * Writes pixels as a PNG in two layers. write_png checks the buffer size, opens the file and
 * points a row array into the caller's pixels. write_rows then drives libpng inside a setjmp
 * frame. A libpng error runs on_png_error, which copies the message into WriteState and longjmps
 * back, so write_rows returns false and write_png throws with that message.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::icon_generator {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp unless an error callback leaves first; a
// C++ exception must not cross its C frames, so the callback only records
// the message and longjmps back to write_rows.
struct WriteState {
  // Left empty unless libpng fails; write_png appends it to the exception text only when it is
  // non-empty.
  char error[256] = "";
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  // Messages longer than 255 characters are cut short so the buffer always stays terminated.
  std::snprintf(state->error, sizeof state->error, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped, so they never fail the write.
void on_png_warning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors, since setjmp/longjmp skips them.
bool write_rows(std::FILE* file, png_bytepp rows, std::uint32_t width, std::uint32_t height,
                WriteState* state) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, state, on_png_error, on_png_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when on_png_error longjmps back here; both that case and a failed info
  // allocation free the structs and report failure.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void write_png(const std::filesystem::path& file, std::span<const std::uint8_t> rgba,
               std::uint32_t width, std::uint32_t height) {
  // Widening to size_t before multiplying stops the product wrapping in 32 bits; for example,
  // 256x256 needs 262144 bytes.
  if (rgba.size() != std::size_t{width} * height * 4) {
    throw std::runtime_error("pixel data does not match " + std::to_string(width) + "x" +
                             std::to_string(height));
  }
  File out(std::fopen(file.c_str(), "wb"));
  if (!out) throw std::runtime_error("cannot open " + file.string());
  std::vector<png_bytep> rows(height);
  for (std::uint32_t row = 0; row < height; ++row) {
    rows[row] = const_cast<png_bytep>(rgba.data() + std::size_t{row} * width * 4);
  }
  WriteState state;
  bool written = write_rows(out.get(), rows.data(), width, height, &state);
  // fflush reports buffered bytes that could not reach the file.
  if (!written || std::fflush(out.get()) != 0) {
    throw std::runtime_error("cannot write " + file.string() +
                             (state.error[0] == '\0' ? "" : ": " + std::string(state.error)));
  }
}

}  // namespace tarnwick::icon_generator
