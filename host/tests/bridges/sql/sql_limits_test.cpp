// The limits stand in order: whatever the database takes can be sent from the
// page in one message and read back in one answer, at its worst, every byte
// of it a control character that JSON writes in six.
#include "bridges/sql/sql_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "bridges/sql/sql_bridge.h"
#include "commands/message_intake.h"
#include "sql_test_support.h"

namespace tarnwick::bridges::sql {
namespace {

using namespace test_support;
using commands::Json;

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// The interface's own tables and statements.
constexpr const char* kProjects =
    "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,description "
    "TEXT,category TEXT,status TEXT DEFAULT 'Idea',priority TEXT DEFAULT 'Normal',progress "
    "INTEGER DEFAULT 0,cover_image_path TEXT,created_at TEXT DEFAULT CURRENT_TIMESTAMP,updated_at "
    "TEXT DEFAULT CURRENT_TIMESTAMP)";
constexpr const char* kProjectDocs =
    "CREATE TABLE project_docs (id INTEGER PRIMARY KEY AUTOINCREMENT,project_id INTEGER NOT NULL "
    "UNIQUE,title TEXT NOT NULL DEFAULT 'Project Notes',content TEXT DEFAULT '',updated_at TEXT "
    "DEFAULT CURRENT_TIMESTAMP,FOREIGN KEY(project_id) REFERENCES projects(id))";

// As near the value limit as a row with the other columns allows.
const std::string& worst_text() {
  static const std::string text(kMaxValueBytes - 256, '\x01');
  return text;
}

// worst_text as JSON writes it, each byte as \u0001.
const std::string& worst_text_as_json() {
  static const std::string json = [] {
    std::string written = "\"";
    for (std::size_t byte = 0; byte < worst_text().size(); ++byte) written += "\\u0001";
    return written + "\"";
  }();
  return json;
}

struct Save {
  const char* what;
  const char* query;
  // The values as JSON text, the worst text spliced in for "?".
  std::string values_head;
  std::string values_tail;
  const char* read_back;
  const char* column;
};

TEST(SqlLimits, AValueAtTheLimitEveryByteEscapedIsSavedFromAMessageAndReadBackWhole) {
  TemporaryFolder folder;
  SqlBridge bridge(folder.path(), SqlBridgeOptions{});
  load(bridge);
  execute(bridge, kProjects);
  execute(bridge, kProjectDocs);
  execute(bridge, "INSERT INTO projects (name) VALUES ('Drum Machine')");

  const Save saves[] = {
      {"the document", "INSERT INTO project_docs (project_id, title, content) VALUES (?, ?, ?)",
       R"([1,"Project Notes",)", "]", "SELECT * FROM project_docs WHERE project_id = 1", "content"},
      {"the description",
       "UPDATE projects SET name = ?, description = ?, category = ?, status = ?, priority = ?, "
       "progress = ?, cover_image_path = ?, updated_at = CURRENT_TIMESTAMP WHERE id = ?",
       R"(["Drum Machine",)", R"(,"Apps / Tools","Active","Normal",40,"",1])",
       "SELECT * FROM projects ORDER BY updated_at DESC", "description"},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    // The page's message, escaped as JSON.stringify escapes it.
    const std::string text = std::string(R"({"key":")") + kKey +
                             R"(","cmd":"plugin:sql|execute","args":{"db":")" + kDb +
                             R"(","query":)" + Json(save.query).dump() + R"(,"values":)" +
                             save.values_head + worst_text_as_json() + save.values_tail + "}}";
    commands::ReadMessage read = commands::read_message(text, commands::MessageForm::page, kKey);
    auto* call = std::get_if<commands::IncomingCall>(&read.outcome);
    ASSERT_NE(call, nullptr) << std::get<commands::MalformedMessage>(read.outcome).text;
    const commands::CommandResult saved = test_support::call(bridge, "execute", call->args);
    ASSERT_TRUE(saved.ok) << saved.error;

    const commands::CommandResult answer =
        test_support::call(bridge, "select", statement(save.read_back));
    ASSERT_TRUE(answer.ok) << answer.error;
    ASSERT_TRUE(answer.value_text.has_value());
    // One row, the value whole in its column.
    const std::string& rows = *answer.value_text;
    EXPECT_TRUE(rows.starts_with("[{\"id\":1,") && rows.ends_with("}]")) << rows.substr(0, 200);
    EXPECT_EQ(rows.find("},{"), std::string::npos);
    EXPECT_NE(rows.find("\"" + std::string(save.column) + "\":" + worst_text_as_json()),
              std::string::npos);
  }
}

}  // namespace
}  // namespace tarnwick::bridges::sql
