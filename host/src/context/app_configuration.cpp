/*
 * Builds the compiled-in configuration and package information from constants. The version and the
 * development address are parsed on the way, so a malformed constant throws std::runtime_error
 * instead of being stored. make_package_information parses kVersion again rather than reading
 * configuration.version, which holds the same text.
 */
#include "context/app_configuration.h"

#include <charconv>
#include <stdexcept>

namespace tarnwick::context {

namespace {

constexpr std::string_view kProductName = "Tarnwick";
constexpr std::string_view kVersion = "0.1.0";
constexpr std::string_view kDevUrl = "http://localhost:1420/";
constexpr std::string_view kFrontendDist = "../dist";
constexpr std::string_view kAuthors = "";
constexpr std::string_view kDescription = "Tarnwick desktop app";
constexpr std::string_view kCrateName = "tarnwick";

std::uint64_t parse_version_number(std::string_view part, std::string_view whole) {
  std::uint64_t value = 0;
  // from_chars reports overflow past 64 bits as an error, and an end short of the part's end means
  // trailing text, so "3x" is refused; "0" passes while "01" is refused.
  auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Semantic versions forbid leading zeros in numeric parts.
  if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
      (part.size() > 1 && part.front() == '0')) {
    throw std::runtime_error("unexpected error: invalid version " + std::string(whole));
  }
  return value;
}

// Accepts the one form the configuration holds: scheme "http", a host, an
// optional port and a path.
std::string parse_dev_url(std::string_view text) {
  constexpr std::string_view scheme = "http://";
  if (!text.starts_with(scheme) || text.size() == scheme.size()) {
    throw std::runtime_error("unexpected error: invalid development server address " +
                             std::string(text));
  }
  std::string url(text);
  if (url.find('/', scheme.size()) == std::string::npos) url += '/';
  return url;
}

}  // namespace

SemanticVersion parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  std::string_view rest = text;
  // '+' is cut first so that a '-' inside build metadata stays there: "1.2.3-rc.1+b-7" gives build
  // "b-7", pre-release "rc.1" and core "1.2.3".
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    version.build_metadata = std::string(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
  }
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
  }
  auto first = rest.find('.');
  auto second = first == std::string_view::npos ? first : rest.find('.', first + 1);
  if (second == std::string_view::npos) {
    throw std::runtime_error("unexpected error: invalid version " + std::string(text));
  }
  version.major = parse_version_number(rest.substr(0, first), text);
  version.minor = parse_version_number(rest.substr(first + 1, second - first - 1), text);
  version.patch = parse_version_number(rest.substr(second + 1), text);
  return version;
}

AppConfiguration make_app_configuration() {
  AppConfiguration configuration;
  configuration.product_name = std::string(kProductName);
  configuration.version = std::string(kVersion);
  configuration.identifier = std::string(kAppIdentifier);

  WindowSettings window;
  window.label = "main";
  window.url = "index.html";
  window.title = std::string(kProductName);
  window.width = 1400.0;
  window.height = 900.0;
  configuration.windows.push_back(std::move(window));

  // Uses the shared header constant, so this scope agrees with the one the dialog bridge starts
  // from.
  configuration.security.asset_protocol_scope.patterns = {std::string(kAssetProtocolScopePattern)};

  configuration.build.dev_url = parse_dev_url(kDevUrl);
  configuration.build.frontend_dist = std::string(kFrontendDist);
  return configuration;
}

PackageInformation make_package_information(const AppConfiguration& configuration) {
  PackageInformation info;
  info.name = configuration.product_name;
  info.version = parse_semantic_version(kVersion);
  info.authors = kAuthors;
  info.description = kDescription;
  // The views refer to constexpr data, which lives for the whole program.
  info.crate_name = kCrateName;
  return info;
}

}  // namespace tarnwick::context
