/*
 * Gives each test its own folder, made by mkdtemp under the system temporary directory. write and
 * make_folder place files and folders below it by relative path, creating any missing parents. The
 * destructor gives the owner full rights again throughout the tree so that remove_all can go into
 * and delete every part, and it ignores every error.
 */
#include "common/temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace tarnwick::testing {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "tarnwick-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX inside the buffer, so on success pattern already holds
  // the name of the folder it created.
  if (!::mkdtemp(pattern.data())) {
    throw fs::filesystem_error("cannot create a temporary folder", pattern,
                               std::error_code(errno, std::system_category()));
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // A test may have taken every right away from the folder itself or from
  // something inside.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // fs::permissions follows symlinks by default, so skipping them keeps rights from being added
    // to whatever a link points at, possibly outside the folder.
    if (!it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

fs::path TemporaryFolder::write(const fs::path& relative, std::string_view contents) const {
  const fs::path full = path_ / relative;
  fs::create_directories(full.parent_path());
  std::ofstream file(full, std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!file)
    throw fs::filesystem_error("cannot write", full, std::make_error_code(std::errc::io_error));
  return full;
}

fs::path TemporaryFolder::make_folder(const fs::path& relative) const {
  const fs::path full = path_ / relative;
  fs::create_directories(full);
  return full;
}

}  // namespace tarnwick::testing
