// Entries outside "fs": the paired entries of the window-shell areas and
// "sql", the irregular entries of "dialog", and absent versus empty fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "context/permission_catalogue.h"

namespace tarnwick::context {
namespace {

using Names = std::vector<std::string>;

// Built once on first use as a function-local static and only read by the tests in this file.
const PermissionCatalogue& catalogue() {
  static const PermissionCatalogue built = build_permission_catalogue();
  return built;
}

// at() throws std::out_of_range on a missing namespace or identifier, which fails the calling
// test.
const PermissionEntry& entry(const std::string& ns, const std::string& identifier) {
  return catalogue().at(ns).permissions.at(identifier);
}

// Turns a command into its identifier spelling, e.g. "remove_at" becomes "remove-at", to compare
// against "allow-remove-at".
std::string with_hyphens(std::string command) {
  std::replace(command.begin(), command.end(), '_', '-');
  return command;
}

// Only the command lists may be present.
void expect_no_optional_fields(const PermissionEntry& e) {
  EXPECT_FALSE(e.description.has_value()) << e.identifier;
  EXPECT_FALSE(e.scope_allow_list.has_value()) << e.identifier;
  EXPECT_FALSE(e.scope_deny_list.has_value()) << e.identifier;
  EXPECT_FALSE(e.platforms.has_value()) << e.identifier;
  EXPECT_FALSE(e.version.has_value()) << e.identifier;
}

// Every area of the window shell, and "sql", is made of paired entries only:
// first every "allow-" entry, then every "deny-" entry, over the same
// commands in the same order.
TEST(CatalogueEntries, RegularNamespacesHoldOnlyPairedEntries) {
  const char* kRegular[] = {
      "core:app",       "core:event", "core:image",   "core:menu",   "core:path",
      "core:resources", "core:tray",  "core:webview", "core:window", "sql"};
  for (const char* ns : kRegular) {
    SCOPED_TRACE(ns);
    Names allowed, denied;
    for (const auto& [id, e] : catalogue().at(ns).permissions) {
      expect_no_optional_fields(e);
      // An entry with an empty allowed list is treated as a deny entry. The size checks in each
      // branch reject an entry with both lists filled or with neither.
      if (!e.commands_allowed.empty()) {
        ASSERT_EQ(e.commands_allowed.size(), 1u) << id;
        EXPECT_TRUE(e.commands_denied.empty()) << id;
        // For example, command "set_title" must be stored under "allow-set-title".
        EXPECT_EQ(id, "allow-" + with_hyphens(e.commands_allowed[0]));
        EXPECT_TRUE(denied.empty()) << id << " comes after a deny- entry";
        allowed.push_back(e.commands_allowed[0]);
      } else {
        ASSERT_EQ(e.commands_denied.size(), 1u) << id;
        EXPECT_EQ(id, "deny-" + with_hyphens(e.commands_denied[0]));
        denied.push_back(e.commands_denied[0]);
      }
    }
    // Equal lists mean each command has exactly one allow entry and one deny entry, with both runs
    // in the same order.
    EXPECT_EQ(allowed, denied);
    // Since '-' and '_' both sort below letters, swapping them must not have changed the order, so
    // the commands themselves come out sorted.
    EXPECT_TRUE(std::is_sorted(allowed.begin(), allowed.end()));
  }
}

TEST(CatalogueEntries, AllowEntryHasEmptyDeniedListAndAbsentOptionals) {
  const PermissionEntry& name = entry("core:app", "allow-name");
  EXPECT_EQ(name.commands_allowed, Names{"name"});
  EXPECT_TRUE(name.commands_denied.empty());
  expect_no_optional_fields(name);
}

TEST(CatalogueEntries, SingleEntriesAllowExactlyTheirCommand) {
  struct Case {
    const char* ns;
    const char* identifier;
    const char* command;
  };
  // Covers "new" in three namespaces and identifiers that are prefixes of one another, such as
  // "allow-remove" and "allow-remove-at".
  const Case kCases[] = {
      {"core:app", "allow-kesto-version", "kesto_version"},
      {"core:app", "allow-version", "version"},
      {"core:menu", "allow-remove", "remove"},
      {"core:menu", "allow-remove-at", "remove_at"},
      {"core:menu", "allow-set-as-app-menu", "set_as_app_menu"},
      {"core:image", "allow-new", "new"},
      {"core:menu", "allow-new", "new"},
      {"core:tray", "allow-new", "new"},
      {"core:window", "allow-internal-toggle-maximize", "internal_toggle_maximize"},
      {"core:window", "allow-set-title-bar-style", "set_title_bar_style"},
      {"core:window", "allow-center", "center"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(entry(c.ns, c.identifier).commands_allowed, Names{c.command})
        << c.ns << " " << c.identifier;
  }
  // A deny entry holds its command only in commands_denied.
  EXPECT_EQ(entry("core:event", "deny-emit-to").commands_denied, Names{"emit_to"});
  EXPECT_EQ(entry("core:window", "deny-internal-toggle-maximize").commands_denied,
            Names{"internal_toggle_maximize"});
}

TEST(CatalogueEntries, MenuRunsSplitAfterTheTwentySecondEntry) {
  const auto& permissions = catalogue().at("core:menu").permissions;
  // Index 21 is the last of 22 allow entries and index 22 the first deny entry, which together
  // make the menu's 44 paired entries.
  EXPECT_EQ(std::next(permissions.begin(), 21)->first, "allow-text");
  EXPECT_EQ(std::next(permissions.begin(), 22)->first, "deny-append");
}

TEST(CatalogueEntries, WindowRunsAndIdentifierLengths) {
  const auto& permissions = catalogue().at("core:window").permissions;
  // 78 allow entries followed by 78 deny entries give the 156 entries of "core:window".
  EXPECT_EQ(std::next(permissions.begin(), 77)->first, "allow-unminimize");
  EXPECT_EQ(std::next(permissions.begin(), 78)->first, "deny-activity-name");
  Names shortest;
  std::string longest;
  for (const auto& [id, e] : permissions) {
    // Nine characters is "deny-" plus a four-letter command, the shortest an identifier here can
    // be.
    if (id.size() == 9) shortest.push_back(id);
    EXPECT_GE(id.size(), 9u) << id;
    // The strict comparison keeps the first of several equally long identifiers in map order.
    if (id.size() > longest.size()) longest = id;
  }
  EXPECT_EQ(shortest, (Names{"deny-hide", "deny-show"}));
  EXPECT_EQ(longest, "allow-set-visible-on-all-workspaces");
}

TEST(CatalogueEntries, DialogQuestionsAllowOrDenyMessage) {
  struct Row {
    const char* identifier;
    Names allowed;
    Names denied;
  };
  // Listed in map order. "ask" and "confirm" entries allow or deny "message", so their identifiers
  // do not follow their command as in the paired namespaces.
  const std::vector<Row> kRows = {
      {"allow-ask", {"message"}, {}},     {"allow-confirm", {"message"}, {}},
      {"allow-message", {"message"}, {}}, {"allow-open", {"open"}, {}},
      {"allow-save", {"save"}, {}},       {"deny-ask", {}, {"message"}},
      {"deny-confirm", {}, {"message"}},  {"deny-message", {}, {"message"}},
      {"deny-open", {}, {"open"}},        {"deny-save", {}, {"save"}},
  };
  const auto& permissions = catalogue().at("dialog").permissions;
  // Checking the size first keeps the iterator walk below from running past the end of the map.
  ASSERT_EQ(permissions.size(), kRows.size());
  auto stored = permissions.begin();
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.identifier);
    EXPECT_EQ(stored->first, row.identifier);
    EXPECT_EQ(stored->second.commands_allowed, row.allowed);
    EXPECT_EQ(stored->second.commands_denied, row.denied);
    expect_no_optional_fields(stored->second);
    ++stored;
  }
}

TEST(CatalogueEntries, NoEntryNamesAskOrConfirm) {
  for (const auto& [ns, manifest] : catalogue()) {
    for (const auto& [id, e] : manifest.permissions) {
      // Walks both lists through pointers, so neither list is copied.
      for (const auto* list : {&e.commands_allowed, &e.commands_denied}) {
        for (const auto& command : *list) {
          EXPECT_NE(command, "ask") << ns << " " << id;
          EXPECT_NE(command, "confirm") << ns << " " << id;
        }
      }
    }
  }
}

// Outside the scope entries of "fs" every optional field is absent.
TEST(CatalogueEntries, OnlyFsScopeEntriesCarryAnOptionalField) {
  std::size_t with_scope = 0;
  for (const auto& [ns, manifest] : catalogue()) {
    for (const auto& [id, e] : manifest.permissions) {
      EXPECT_FALSE(e.description.has_value()) << ns << " " << id;
      EXPECT_FALSE(e.scope_deny_list.has_value()) << ns << " " << id;
      EXPECT_FALSE(e.platforms.has_value()) << ns << " " << id;
      EXPECT_FALSE(e.version.has_value()) << ns << " " << id;
      // scope_allow_list is the one optional field allowed, and only on "fs" entries whose
      // identifier starts with "scope-".
      if (e.scope_allow_list.has_value()) {
        EXPECT_EQ(ns, "fs") << id;
        EXPECT_TRUE(id.starts_with("scope-")) << id;
        ++with_scope;
      }
    }
  }
  // Exactly 75 such scope entries exist across the catalogue.
  EXPECT_EQ(with_scope, 75u);
}

}  // namespace
}  // namespace tarnwick::context
