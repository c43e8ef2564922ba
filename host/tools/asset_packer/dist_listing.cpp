/*
 * Lists the interface's build output folder and checks it has the shape the host serves. list_dist
 * walks the folder recursively, keys each regular file by its path relative to the folder with a
 * leading slash, sorts by key, then requires /index.html as the only page, exactly one script and
 * one style sheet, and nothing else but font files; any breach throws PackError naming the keys
 * found.
 */
#include "dist_listing.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarnwick::asset_packer {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPageKey = "/index.html";
constexpr std::array<std::string_view, 6> kFontExtensions = {".eot", ".otf",  ".svg",
                                                             ".ttf", ".woff", ".woff2"};

std::string joined_keys(const std::vector<std::string>& keys) {
  if (keys.empty()) return "none";
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
  return text;
}

std::vector<std::string> keys_with_extension(const std::vector<DistFile>& files,
                                             std::string_view extension) {
  std::vector<std::string> keys;
  for (const DistFile& file : files) {
    // extension() takes only the last dot, so /x.min.js counts as .js.
    if (fs::path(file.key).extension() == extension) keys.push_back(file.key);
  }
  return keys;
}

void require_exactly_one(const std::vector<DistFile>& files, std::string_view extension,
                         std::string_view what, const fs::path& dist) {
  std::vector<std::string> keys = keys_with_extension(files, extension);
  // Zero matches and two or more are both refused, with the count and the keys found.
  if (keys.size() != 1) {
    throw PackError("expected exactly one " + std::string(what) + " (" + std::string(extension) +
                    ") in " + dist.string() + ", found " + std::to_string(keys.size()) + ": " +
                    joined_keys(keys));
  }
}

}  // namespace

DistListing list_dist(const fs::path& dist) {
  std::error_code error;
  // The error_code overload keeps a missing or unreadable folder from throwing filesystem_error,
  // so the message can say what to build first.
  if (!fs::is_directory(dist, error)) {
    throw PackError("interface output folder " + dist.string() +
                    " not found: build the interface first (npm run build in interface/)");
  }

  DistListing listing;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    // generic_string uses forward slashes, so keys look like URL paths on every platform.
    std::string relative = fs::relative(entry.path(), dist).generic_string();
    listing.files.push_back({"/" + relative, entry.path()});
  }
  // Sorting makes the listing's order independent of the order the directory walk returns.
  std::sort(listing.files.begin(), listing.files.end(),
            [](const DistFile& a, const DistFile& b) { return a.key < b.key; });

  std::vector<std::string> pages = keys_with_extension(listing.files, ".html");
  // A page must be both the only .html file and sit at the root as index.html; a lone
  // /sub/index.html is refused.
  if (pages.size() != 1 || pages.front() != kPageKey) {
    throw PackError("expected exactly one page, " + std::string(kPageKey) + ", in " +
                    dist.string() + ", found: " + joined_keys(pages));
  }
  require_exactly_one(listing.files, ".js", "script", dist);
  require_exactly_one(listing.files, ".css", "style sheet", dist);

  for (const DistFile& file : listing.files) {
    std::string extension = fs::path(file.key).extension().string();
    // .svg is accepted only through the font list, so any .svg file passes as a font.
    bool known = extension == ".html" || extension == ".js" || extension == ".css" ||
                 std::find(kFontExtensions.begin(), kFontExtensions.end(), extension) !=
                     kFontExtensions.end();
    if (!known) {
      throw PackError("unexpected file " + file.key + " in " + dist.string() +
                      ": the host serves only the page, one script, one style sheet and "
                      "icon-font files (check the interface's build settings)");
    }
  }

  // front() has exactly one element to take, since exactly one .js key was required above.
  listing.script_key = keys_with_extension(listing.files, ".js").front();
  return listing;
}

}  // namespace tarnwick::asset_packer
