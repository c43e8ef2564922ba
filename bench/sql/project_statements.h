// The statements every SQL benchmark runs, whichever way it reaches SQLite:
// the library's own INSERT of a new project (seven bound values) and its
// read of every project, on a table of kSeededProjects rows. The page's texts
// copied byte for byte; interface/tests/data/benchStatements.test.ts holds
// each to what the page sends.
#pragma once

#include <string>
#include <string_view>

#include "commands/command.h"

namespace tarnwick::bench {

inline constexpr std::string_view kCreateProjects =
    "CREATE TABLE IF NOT EXISTS projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT "
    "NULL,description TEXT,category TEXT,status TEXT DEFAULT 'Idea',priority TEXT DEFAULT "
    "'Normal',progress INTEGER DEFAULT 0,cover_image_path TEXT,created_at TEXT DEFAULT "
    "CURRENT_TIMESTAMP,updated_at TEXT DEFAULT CURRENT_TIMESTAMP);";

inline constexpr std::string_view kInsertProject =
    "INSERT INTO projects (name,description,category,status,priority,progress,cover_image_path) "
    "VALUES (?,?,?,?,?,?,?)";

inline constexpr std::string_view kSelectProjects =
    "SELECT * FROM projects ORDER BY updated_at DESC";

// Not the library's: the least a statement can cost, so that what each way
// adds per call shows on its own.
inline constexpr std::string_view kSelectOne = "SELECT 1";

inline constexpr int kSeededProjects = 50;

// The database as the page names it, and the file it lies in.
inline constexpr std::string_view kDatabaseUrl = "sqlite:tarnwick.db";
inline constexpr std::string_view kDatabaseFileName = "tarnwick.db";

// A project as the "New Project" form hands it over. progress is a number
// because the page sends every number as one.
struct ProjectRow {
  std::string name;
  std::string description;
  std::string category;
  std::string status;
  std::string priority;
  double progress = 0;
  std::string cover_image_path;
};

// A plausible project, different for each n.
ProjectRow sample_project(int n);

// The seven values in the order of kInsertProject's column list.
commands::Json insert_values(const ProjectRow& row);

}  // namespace tarnwick::bench
