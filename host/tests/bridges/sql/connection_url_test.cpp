/*
 * Tests two helpers for connection URLs. database_file_for joins the name after "sqlite:" onto the
 * application folder. names_companion_file tells whether a URL names one of the -wal, -shm or
 * -journal files that SQLite keeps beside a database, and companion_file_text gives the text that
 * refuses such a URL.
 */
#include "bridges/sql/connection_url.h"

#include <gtest/gtest.h>

namespace tarnwick::bridges::sql {
namespace {

TEST(DatabaseFileForTest, PlacesRelativeNamesInsideTheFolder) {
  const std::filesystem::path folder = "/data/com.local.tarnwick";
  EXPECT_EQ(database_file_for("sqlite:tarnwick.db", folder), folder / "tarnwick.db");
  EXPECT_EQ(database_file_for("sqlite:sub/x.db", folder), folder / "sub" / "x.db");
  // The "." segment is kept as written, not normalised away, so the expected path holds it as
  // well.
  EXPECT_EQ(database_file_for("sqlite:./x.db", folder), folder / "." / "x.db");
  // "..x.db" is a single name that starts with two dots, not a step up to the parent, so it stays
  // inside the folder.
  EXPECT_EQ(database_file_for("sqlite:..x.db", folder), folder / "..x.db");
}

TEST(NamesCompanionFileTest, CatchesEverySpellingOfTheFilesBesideADatabase) {
  // Every spelling here counts as a companion: the case of the suffix does not matter, and a
  // trailing "/", "/.", dots and spaces, or a "?" or "#" tail are looked past.
  for (const char* url :
       {"sqlite:tarnwick.db-wal", "sqlite:tarnwick.db-shm", "sqlite:tarnwick.db-journal",
        "sqlite:tarnwick.db-WAL", "sqlite:TARNWICK.DB-Shm", "sqlite:./tarnwick.db-wal",
        "sqlite:sub/other.db-journal", "sqlite:tarnwick.db-wal/", "sqlite:tarnwick.db-wal/.",
        "sqlite:tarnwick.db-wal.", "sqlite:tarnwick.db-wal. . ", "sqlite:tarnwick.db-wal?mode=rw",
        "sqlite:tarnwick.db-shm#x", "sqlite:x-wal"}) {
    SCOPED_TRACE(url);
    EXPECT_TRUE(names_companion_file(url));
  }
  // None of these is a companion: the suffix is part of a longer word, sits mid-name, names a
  // folder above a real file, or comes after "?".
  for (const char* url :
       {"sqlite:tarnwick.db", "sqlite:tarnwick.db-walnut", "sqlite:wal", "sqlite:tarnwick-wal.db",
        "sqlite:tarnwick.db-wal/x.db", "sqlite:journal.db", "sqlite:db?-wal"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(names_companion_file(url));
  }
  EXPECT_EQ(companion_file_text("sqlite:tarnwick.db-wal"),
            "invalid connection url: sqlite:tarnwick.db-wal: a name ending in -wal, -shm or "
            "-journal is a file that SQLite keeps beside a database");
}

}  // namespace
}  // namespace tarnwick::bridges::sql
