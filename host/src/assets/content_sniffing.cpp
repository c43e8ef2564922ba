/*
 * Guesses a media type from at most the first 8192 bytes. Fixed signatures at offset 0 are tried
 * first, then the WebP and ISO media container checks, and only then markup detection. Every
 * comparison goes through has_at or its case-blind twin, which return false when the bytes are too
 * short, so short or empty input simply finds nothing.
 */
#include "assets/content_sniffing.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tarnwick::assets {

namespace {

using namespace std::string_view_literals;

using Bytes = std::span<const std::uint8_t>;

bool has_at(Bytes bytes, std::size_t offset, std::string_view signature) {
  // Reads nothing past the end: a two-byte input never matches a four-byte signature.
  if (bytes.size() < offset + signature.size()) return false;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    if (bytes[offset + i] != static_cast<std::uint8_t>(signature[i])) return false;
  }
  return true;
}

struct Signature {
  std::string_view bytes;
  std::string_view type;
};

constexpr std::array kSignatures = {
    Signature{"\x89PNG\r\n\x1A\n"sv, "image/png"},
    Signature{"\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{"GIF87a"sv, "image/gif"},
    Signature{"GIF89a"sv, "image/gif"},
    Signature{"BM"sv, "image/bmp"},
    Signature{"\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
    Signature{"II*\x00"sv, "image/tiff"},
    Signature{"MM\x00*"sv, "image/tiff"},
    Signature{"%PDF-"sv, "application/pdf"},
    Signature{"wOFF"sv, "application/font-woff"},
    Signature{"wOF2"sv, "application/font-woff"},
    // An sfnt header: the version tag, then a table count below 256.
    Signature{"\x00\x01\x00\x00\x00"sv, "application/font-sfnt"},
    Signature{"true\x00"sv, "application/font-sfnt"},
    Signature{"OTTO\x00"sv, "application/font-sfnt"},
};

struct Brand {
  std::string_view brand;
  std::string_view type;
};

// Major brands of an ISO base media file ("ftyp" box at offset 4).
constexpr std::array kBrands = {
    Brand{"avif", "image/avif"}, Brand{"avis", "image/avif"}, Brand{"heic", "image/heic"},
    Brand{"heix", "image/heic"}, Brand{"hevc", "image/heic"}, Brand{"hevx", "image/heic"},
    Brand{"mif1", "image/heif"}, Brand{"msf1", "image/heif"}, Brand{"isom", "video/mp4"},
    Brand{"iso2", "video/mp4"},  Brand{"iso4", "video/mp4"},  Brand{"iso5", "video/mp4"},
    Brand{"iso6", "video/mp4"},  Brand{"mp41", "video/mp4"},  Brand{"mp42", "video/mp4"},
    Brand{"avc1", "video/mp4"},  Brand{"dash", "video/mp4"},  Brand{"mmp4", "video/mp4"},
};

// Tags that mark an HTML document when they open it (the web's own sniffing
// rules); each must be followed by a space or ">".
constexpr std::array<std::string_view, 16> kHtmlTags = {
    "<!DOCTYPE HTML", "<HTML", "<HEAD",  "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT",
    "<TABLE",         "<A",    "<STYLE", "<TITLE",  "<B",      "<BODY", "<BR",  "<P"};

bool is_markup_space(std::uint8_t byte) {
  return byte == 0x09 || byte == 0x0A || byte == 0x0C || byte == 0x0D || byte == 0x20;
}

// Only the input bytes are folded to upper case, so upper must hold no lowercase letters; "<html"
// then matches "<HTML".
bool has_at_ignoring_case(Bytes bytes, std::size_t offset, std::string_view upper) {
  if (bytes.size() < offset + upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    std::uint8_t byte = bytes[offset + i];
    if (byte >= 'a' && byte <= 'z') byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
    if (byte != static_cast<std::uint8_t>(upper[i])) return false;
  }
  return true;
}

[[nodiscard]] std::optional<std::string_view> sniff_markup(Bytes bytes) {
  // A leading three-byte marker is skipped, then any run of the five markup space bytes; tags are
  // sought only at the first byte after that.
  std::size_t start = has_at(bytes, 0, "\xEF\xBB\xBF") ? 3 : 0;
  while (start < bytes.size() && is_markup_space(bytes[start])) ++start;

  for (std::string_view tag : kHtmlTags) {
    std::size_t end = start + tag.size();
    // The follower check keeps a short tag from matching a longer one: for "<BODY>" the tag "<B"
    // fails on "O", and "<BODY" then matches. A tag that ends the input, such as "<p" alone, is no
    // match.
    if (has_at_ignoring_case(bytes, start, tag) && end < bytes.size() &&
        (bytes[end] == ' ' || bytes[end] == '>')) {
      return "text/html";
    }
  }
  // The comment opener and the XML declaration need no following byte and match case-sensitively.
  if (has_at(bytes, start, "<!--")) return "text/html";
  if (has_at(bytes, start, "<?xml")) return "text/xml";
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> bytes) {
  bytes = bytes.first(std::min(bytes.size(), kSniffLength));

  for (const Signature& signature : kSignatures) {
    if (has_at(bytes, 0, signature.bytes)) return signature.type;
  }
  if (has_at(bytes, 0, "RIFF") && has_at(bytes, 8, "WEBP")) return "image/webp";
  // The brand sits at offset 8, right after the "ftyp" box type; an unlisted brand falls through
  // to markup detection.
  if (has_at(bytes, 4, "ftyp")) {
    for (const Brand& brand : kBrands) {
      if (has_at(bytes, 8, brand.brand)) return brand.type;
    }
  }
  return sniff_markup(bytes);
}

}  // namespace tarnwick::assets
