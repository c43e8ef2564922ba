/*
 * Lays out a temporary data home for one run and creates the database file in it, with the
 * projects table and seeded rows.
 */
#include "sql/bench_database.h"

#include "context/app_configuration.h"
#include "sql/direct_database.h"
#include "sql/project_statements.h"

namespace tarnwick::bench {

BenchDatabase::BenchDatabase(int seeded_projects)
    : data_home_(root_.path() / "data"),
      app_folder_(data_home_ / context::kAppIdentifier),
      file_(app_folder_ / kDatabaseFileName) {
  std::filesystem::create_directories(app_folder_);
  // The connection is closed again when the constructor returns.
  DirectDatabase db(file_);
  db.run(kCreateProjects);
  db.seed_projects(seeded_projects);
}

}  // namespace tarnwick::bench
