// What the interface build left in its output folder, checked against the
// shape the host serves: one page, one script, one style sheet, font files.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::asset_packer {

// A failure that stops the build; what() is the message for the build log.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DistFile {
  std::string key;  // "/index.html", "/assets/<name>"
  std::filesystem::path path;
};

struct DistListing {
  std::vector<DistFile> files;  // in ascending byte order of key
  std::string script_key;
};

// Throws PackError when the folder is missing or its files are not exactly
// the page "/index.html", one .js, one .css and icon-font files.
DistListing list_dist(const std::filesystem::path& dist);

}  // namespace tarnwick::asset_packer
