#include "assets/content_type.h"

#include <array>

#include "assets/content_sniffing.h"

namespace tarnwick::assets {

namespace {

struct ExtensionType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array kExtensionTypes = {
    ExtensionType{"css", "text/css"},
    ExtensionType{"less", "text/css"},
    ExtensionType{"sass", "text/css"},
    ExtensionType{"styl", "text/css"},
    ExtensionType{"csv", "text/csv"},
    ExtensionType{"html", "text/html"},
    ExtensionType{"ico", "image/vnd.microsoft.icon"},
    ExtensionType{"js", "text/javascript"},
    ExtensionType{"mjs", "text/javascript"},
    ExtensionType{"json", "application/json"},
    ExtensionType{"jsonld", "application/ld+json"},
    ExtensionType{"mp4", "video/mp4"},
    ExtensionType{"bin", "application/octet-stream"},
    ExtensionType{"rtf", "application/rtf"},
    ExtensionType{"svg", "image/svg+xml"},
    ExtensionType{"txt", "text/plain"},
};

// A name without a listed extension is most likely a route of the page, which
// is answered with the page itself.
constexpr std::string_view kFallbackType = "text/html";

std::string_view type_by_extension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const ExtensionType& entry : kExtensionTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return kFallbackType;
}

}  // namespace

std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  // SVG is XML text whose signature tells nothing reliable; its name decides.
  if (path.ends_with(".svg")) return "image/svg+xml";
  if (std::optional<std::string_view> sniffed = sniff_content_type(bytes)) {
    return std::string(*sniffed);
  }
  return std::string(type_by_extension(path));
}

}  // namespace tarnwick::assets
