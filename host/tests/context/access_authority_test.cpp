/*
 * Checks check_access, which takes a command key and the caller's window, webview, local-origin
 * flag and origin URL, and answers only when a grant entry matches. With the built grant, only
 * some keys pass, and only for the label main with a local origin. The label is matched whole,
 * including bytes after a NUL, and keys are matched case by case. A denied entry beats an allowed
 * one for the same key. An entry also matches through its webview pattern when its window pattern
 * fails.
 */
#include "context/access_authority.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::context {
namespace {

struct AccessCase {
  std::string key;
  std::string window;
  std::string webview;
  bool local;
  bool allowed;
};

TEST(CheckAccessTest, AllowsOnlyGrantedKeysFromTheMainWindowOfTheEmbeddedPage) {
  const AccessAuthority authority({}, build_resolved_grant());
  const std::vector<AccessCase> cases = {
      {"plugin:sql|select", "main", "main", true, true},
      {"plugin:dialog|confirm", "main", "main", true, true},
      {"plugin:tray|new", "main", "main", true, true},
      {"plugin:dialog|message", "main", "main", true, false},
      {"plugin:dialog|save", "main", "main", true, false},
      {"plugin:sql|close", "main", "main", true, false},
      {"plugin:fs|read_text_file", "main", "main", true, false},
      {"plugin:window|close", "main", "main", true, false},
      {"plugin:sql|select", "settings", "settings", true, false},
      {"plugin:sql|select", "mainx", "mainx", true, false},
      {"plugin:sql|select", "main", "main", false, false},
      {"plugin:SQL|select", "main", "main", true, false},
      // The whole label must match, bytes after a NUL included.
      {"plugin:sql|select", std::string("main\0x", 6), std::string("main\0x", 6), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " " + c.window);
    auto answer = authority.check_access(c.key, CallerIdentity{c.window, c.webview, c.local, ""});
    EXPECT_EQ(answer.has_value(), c.allowed);
    if (answer) {
      // Each allowed key in the built grant matches through exactly one entry.
      EXPECT_EQ(answer->size(), 1u);
    }
  }
}

TEST(CheckAccessTest, DeniedKeysLoseEvenWhenAlsoAllowed) {
  ResolvedGrant grant = build_resolved_grant();
  // Copying the allow entries into the deny map makes the key both allowed and denied.
  grant.denied_commands["plugin:sql|select"] = grant.allowed_commands["plugin:sql|select"];
  const AccessAuthority authority({}, std::move(grant));
  EXPECT_FALSE(
      authority.check_access("plugin:sql|select", CallerIdentity{"main", "main", true, ""}));
}

TEST(CheckAccessTest, WebviewPatternMatchesWhenTheWindowDoesNot) {
  ResolvedGrant grant;
  GrantedCommand entry;
  entry.window_patterns.emplace_back("main");
  entry.webview_patterns.emplace_back("panel-*");
  grant.allowed_commands["plugin:sql|select"] = {entry};
  const AccessAuthority authority({}, std::move(grant));
  EXPECT_TRUE(
      authority.check_access("plugin:sql|select", CallerIdentity{"other", "panel-1", true, ""}));
  // panel-* needs the hyphen, so panel alone does not match, and the window other matches neither.
  EXPECT_FALSE(
      authority.check_access("plugin:sql|select", CallerIdentity{"other", "panel", true, ""}));
}

}  // namespace
}  // namespace tarnwick::context
