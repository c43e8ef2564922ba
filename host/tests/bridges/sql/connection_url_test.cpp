#include "bridges/sql/connection_url.h"

#include <gtest/gtest.h>

namespace tarnwick::bridges::sql {
namespace {

TEST(DatabaseFileForTest, PlacesRelativeNamesInsideTheFolder) {
  const std::filesystem::path folder = "/data/com.local.tarnwick";
  EXPECT_EQ(database_file_for("sqlite:tarnwick.db", folder), folder / "tarnwick.db");
  EXPECT_EQ(database_file_for("sqlite:sub/x.db", folder), folder / "sub" / "x.db");
  EXPECT_EQ(database_file_for("sqlite:./x.db", folder), folder / "." / "x.db");
  EXPECT_EQ(database_file_for("sqlite:..x.db", folder), folder / "..x.db");
}

}  // namespace
}  // namespace tarnwick::bridges::sql
