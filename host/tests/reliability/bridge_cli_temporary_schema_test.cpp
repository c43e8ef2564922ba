// Temporary schema sent through the program itself: a temporary table, view
// or trigger would stay on the pooled connection that made it and capture the
// interface's later calls there (its inserts landing in the temporary table or
// eaten by the trigger, the view answered in place of the categories).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bridges/sql/sql_test_support.h"
#include "reliability/bridge_cli_requests.h"

namespace tarnwick::reliability {
namespace {

using bridges::sql::test_support::PlainDatabase;
using bridges::sql::test_support::TemporaryFolder;

constexpr auto kPatience = std::chrono::seconds(30);

// The interface's own statements.
constexpr const char* kProjectsColumns =
    "(id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,description TEXT,category "
    "TEXT,status TEXT DEFAULT 'Idea',priority TEXT DEFAULT 'Normal',progress INTEGER DEFAULT "
    "0,cover_image_path TEXT,created_at TEXT DEFAULT CURRENT_TIMESTAMP,updated_at TEXT DEFAULT "
    "CURRENT_TIMESTAMP);";
constexpr const char* kCreateCategories =
    "CREATE TABLE IF NOT EXISTS categories (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT "
    "NULL UNIQUE);";
constexpr const char* kInsertProject =
    "INSERT INTO projects (name,description,category,status,priority,progress,cover_image_path) "
    "VALUES (?,?,?,?,?,?,?)";
constexpr const char* kInsertCategory = "INSERT OR IGNORE INTO categories (name) VALUES (?)";
constexpr const char* kCategories = "SELECT * FROM categories ORDER BY name ASC";

std::string refused(const std::string& kind) {
  return R"("err":"error returned from database: (code: 23) creating a temporary )" + kind +
         R"( is not allowed: the connection serves later calls, which would see it"})";
}

std::string answer_to(testing::BridgeCliProcess& cli, const std::string& request) {
  if (!cli.send(request)) return "(the program no longer reads)";
  return cli.read_line(kPatience).value_or("(no answer)");
}

TEST(BridgeCliTemporarySchema, IsRefusedAndTheInterfacesLaterCallsReachTheDatabase) {
  const std::string projects = kProjectsColumns;
  const struct {
    std::string query;
    std::string kind;
  } cases[] = {
      {"CREATE TEMP TABLE projects " + projects, "table"},
      {"CREATE TEMPORARY TABLE IF NOT EXISTS projects " + projects, "table"},
      {"CREATE TABLE temp.projects " + projects, "table"},
      {"CREATE TEMP TRIGGER eat AFTER INSERT ON main.projects BEGIN DELETE FROM projects WHERE "
       "id = new.id; END",
       "trigger"},
      {"CREATE TRIGGER temp.eat AFTER INSERT ON main.projects BEGIN DELETE FROM projects WHERE "
       "id = new.id; END",
       "trigger"},
      {"CREATE TEMP VIEW categories AS SELECT 1 AS id, 'Shown instead' AS name", "view"},
      {"CREATE VIEW temp.categories AS SELECT 1 AS id, 'Shown instead' AS name", "view"},
      {"CREATE VIRTUAL TABLE temp.projects USING fts4(name)", "virtual table"},
  };
  TemporaryFolder home;
  auto cli = start_bridge_cli(home.path());
  ASSERT_EQ(answer_to(cli, load_request(1)), R"({"id":1,"ok":"sqlite:tarnwick.db"})");
  ASSERT_EQ(
      answer_to(cli, execute_request(2, "CREATE TABLE IF NOT EXISTS projects " + projects, "[]")),
      R"({"id":2,"ok":[0,0]})");
  ASSERT_EQ(answer_to(cli, execute_request(3, kCreateCategories, "[]")), R"({"id":3,"ok":[0,0]})");
  ASSERT_EQ(answer_to(cli, execute_request(4, kInsertCategory, R"(["Apps / Tools"])")),
            R"({"id":4,"ok":[1,1]})");
  // The categories as the list answers them: one of the start, then one
  // added after each refusal.
  std::string categories = R"({"id":1,"name":"Apps / Tools"})";
  int id = 10;
  int inserted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(answer_to(cli, execute_request(id, c.query, "[]")),
              "{\"id\":" + std::to_string(id) + "," + refused(c.kind));
    ++id;
    ++inserted;
    EXPECT_EQ(
        answer_to(cli, execute_request(id, kInsertProject,
                                       R"(["Later","","Apps / Tools","Idea","Normal",0,""])")),
        "{\"id\":" + std::to_string(id) + ",\"ok\":[1," + std::to_string(inserted) + "]}");
    ++id;
    const std::string category = "Category " + std::to_string(inserted);
    EXPECT_EQ(
        answer_to(cli, execute_request(id, kInsertCategory, "[\"" + category + "\"]")),
        "{\"id\":" + std::to_string(id) + ",\"ok\":[1," + std::to_string(inserted + 1) + "]}");
    ++id;
    categories += ",{\"id\":" + std::to_string(inserted + 1) + ",\"name\":\"" + category + "\"}";
    EXPECT_EQ(answer_to(cli, select_request(0, kCategories)),
              "{\"id\":0,\"ok\":[" + categories + "]}");
    PlainDatabase outside(home.path() / "com.local.tarnwick" / "tarnwick.db");
    EXPECT_EQ(outside.text_of("SELECT count(*) FROM main.projects"), std::to_string(inserted));
  }
  cli.close_input();
  const auto status = cli.wait_for_exit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  PlainDatabase outside(home.path() / "com.local.tarnwick" / "tarnwick.db");
  EXPECT_EQ(outside.text_of("SELECT count(*) FROM projects"), std::to_string(inserted));
}

}  // namespace
}  // namespace tarnwick::reliability
