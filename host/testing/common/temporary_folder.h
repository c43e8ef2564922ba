// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string_view>

namespace tarnwick::testing {

class TemporaryFolder {
 public:
  // Creates a new, empty folder below the system's temporary folder. Throws
  // std::filesystem::filesystem_error when it cannot.
  TemporaryFolder();
  ~TemporaryFolder();  // removes the folder; failures are ignored
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Creates the file at relative (and the folders above it) holding contents,
  // and returns its full path.
  std::filesystem::path write(const std::filesystem::path& relative,
                              std::string_view contents) const;
  // Creates the folder at relative with the folders above it; returns its path.
  std::filesystem::path make_folder(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace tarnwick::testing
