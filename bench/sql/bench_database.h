// A database for one benchmark run, in a temporary folder laid out as the
// program lays out its data: DATA_HOME/com.local.tarnwick/tarnwick.db.
#pragma once

#include <filesystem>

#include "common/temporary_folder.h"

namespace tarnwick::bench {

class BenchDatabase {
 public:
  // Creates the file with the projects table (in write-ahead-log mode, as
  // the SQL bridge creates a new one) and seeded sample projects in it.
  // Throws std::runtime_error.
  explicit BenchDatabase(int seeded_projects);

  const std::filesystem::path& data_home() const { return data_home_; }
  const std::filesystem::path& app_folder() const { return app_folder_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  testing::TemporaryFolder root_;
  std::filesystem::path data_home_;
  std::filesystem::path app_folder_;
  std::filesystem::path file_;
};

}  // namespace tarnwick::bench
