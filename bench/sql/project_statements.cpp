/*
 * Builds the benchmarks' sample rows. Each field is derived from n, so different n give different
 * rows and equal n give equal rows.
 */
#include "sql/project_statements.h"

#include <array>

namespace tarnwick::bench {

namespace {

constexpr std::array<std::string_view, 4> kCategories = {"Hardware / Mods", "Apps / Tools",
                                                         "Music / Guitars", "Game Dev"};
constexpr std::array<std::string_view, 3> kStatuses = {"Idea", "Active", "Paused"};
constexpr std::array<std::string_view, 3> kPriorities = {"Low", "Normal", "High"};

template <std::size_t N>
std::string pick(const std::array<std::string_view, N>& words, int n) {
  return std::string(words[static_cast<std::size_t>(n) % N]);
}

}  // namespace

// For n = 1, progress is 7. For n = 15, it is 105 % 101 = 4, so values stay within 0 to 100.
ProjectRow sample_project(int n) {
  const std::string number = std::to_string(n);
  return ProjectRow{
      "Project " + number,
      "A weekend build that keeps growing: parts ordered, a first sketch done, and notes on "
      "what to try next (" +
          number + ").",
      pick(kCategories, n),
      pick(kStatuses, n),
      pick(kPriorities, n),
      static_cast<double>((n * 7) % 101),
      "/home/user/Pictures/covers/project-" + number + ".jpg",
  };
}

commands::Json insert_values(const ProjectRow& row) {
  // progress goes into the array as a JSON number, as the page sends it.
  return commands::Json::array({row.name, row.description, row.category, row.status, row.priority,
                                row.progress, row.cover_image_path});
}

}  // namespace tarnwick::bench
