/*
 * Checks content_type_for against pairs of path and bytes. A path ending in ".svg" wins even over
 * a recognised signature. Otherwise known signatures and markup in the bytes decide first, with
 * markup searched only within the first 8192 bytes. Text without either falls back to the exact
 * last extension. Anything still unmatched expects text/html.
 */
#include "assets/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::assets {
namespace {

using namespace std::string_literals;

// bytes may hold NUL and high bytes, which is why the cases build it with the s literal.
struct TypeCase {
  std::string path;
  std::string bytes;
  std::string type;
};

// The s suffix builds the std::string from the whole literal, so the NUL bytes inside it are kept
// rather than ending the string.
const std::string kPng = "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR"s;

TEST(ContentTypeTest, SniffsSignaturesThenFallsBackToTheExtension) {
  // Equal paths with different bytes, as with "image" and "font", show that the bytes alone choose
  // the type there. "a.JS" and "archive.tar.gz" expect the fallback, so extension matching is
  // case-sensitive and uses only the last part.
  const std::vector<TypeCase> cases = {
      // A name ending in ".svg" is typed by that alone.
      {"icons.svg", kPng, "image/svg+xml"},
      {"a/b.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
      // A signature beats the extension.
      {"photo.jpg", kPng, "image/png"},
      {"photo", "\xFF\xD8\xFF\xE0\x00\x10JFIF"s, "image/jpeg"},
      {"anim.css", "GIF89a\x01\x00"s, "image/gif"},
      {"image", "RIFF\x24\x00\x00\x00WEBPVP8 "s, "image/webp"},
      {"image", "RIFF\x24\x00\x00\x00WAVEfmt "s, "text/html"},
      {"image", "BM\x36\x00\x0C\x00\x00\x00\x00\x00"s, "image/bmp"},
      {"favicon", "\x00\x00\x01\x00\x01\x00"s, "image/vnd.microsoft.icon"},
      {"scan", "II*\x00\x08\x00"s, "image/tiff"},
      {"clip",
       "\x00\x00\x00\x18"
       "ftypisom"s,
       "video/mp4"},
      {"photo",
       "\x00\x00\x00\x1C"
       "ftypavif"s,
       "image/avif"},
      {"paper.txt", "%PDF-1.7\n", "application/pdf"},
      {"font", "wOFF\x00\x01\x00\x00"s, "application/font-woff"},
      {"font", "wOF2\x00\x01\x00\x00"s, "application/font-woff"},
      {"font", "\x00\x01\x00\x00\x00\x0E\x00\x80"s, "application/font-sfnt"},
      {"font", "true\x00\x0E\x00\x80"s, "application/font-sfnt"},
      {"font", "OTTO\x00\x0E\x00\x80"s, "application/font-sfnt"},
      // A JSON document that is just "true" is no font.
      {"flag.json", "true", "application/json"},
      // Markup: the page served for an unknown style sheet stays HTML.
      {"assets/missing.css", "<!DOCTYPE html>\r\n<html lang=\"en\">", "text/html"},
      {"x.txt", "\xEF\xBB\xBF \r\n\t<html>", "text/html"},
      {"x.txt", "<!-- note -->", "text/html"},
      {"x.txt", "<p>hello</p>", "text/html"},
      {"x.txt", "<pre>hello</pre>", "text/plain"},
      {"feed", "<?xml version=\"1.0\"?><rss/>", "text/xml"},
      // Only the first 8192 bytes are looked at.
      {"x.txt", std::string(8000, ' ') + "<html>", "text/html"},
      {"x.txt", std::string(8192, ' ') + "<html>", "text/plain"},
      // Text without a signature: the last "."-separated part, exactly.
      {"a.css", "body{}", "text/css"},
      {"a.less", "a{}", "text/css"},
      {"a.sass", "a{}", "text/css"},
      {"a.styl", "a{}", "text/css"},
      {"a.csv", "a,b", "text/csv"},
      {"a.html", "hello", "text/html"},
      {"a.ico", "", "image/vnd.microsoft.icon"},
      {"a.js", "let a", "text/javascript"},
      {"a.mjs", "let a", "text/javascript"},
      {"a.json", "{}", "application/json"},
      {"a.jsonld", "{}", "application/ld+json"},
      {"a.mp4", "", "video/mp4"},
      {"a.bin", "", "application/octet-stream"},
      {"a.rtf", "{\\rtf1}", "application/rtf"},
      {"a.txt", "hello", "text/plain"},
      {"a.JS", "let a", "text/html"},
      {"archive.tar.gz", "", "text/html"},
      {"projects/3", "", "text/html"},
      {"", "", "text/html"},
  };
  for (const TypeCase& c : cases) {
    // Views the case's chars as unsigned bytes without copying. Only the path is printed on
    // failure, since the bytes may be binary.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                              c.bytes.size());
    EXPECT_EQ(content_type_for(c.path, bytes), c.type) << "path \"" << c.path << "\"";
  }
}

}  // namespace
}  // namespace tarnwick::assets
