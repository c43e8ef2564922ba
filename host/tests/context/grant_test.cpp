// The compiled grant against the catalogue. The window shell's areas give
// both their default groups from one table, but the bridges' commands are
// the grant's own choice, and neither side reads the other at run time: this
// is where a drift between the two shows.
#include "context/grant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "context/permission_catalogue.h"

namespace tarnwick::context {
namespace {

// The page calls "plugin:" + short name + "|" + command; an area of the
// window shell is called without its "core:" prefix.
std::string command_key(std::string_view ns, std::string_view command) {
  std::string_view short_name = ns.starts_with("core:") ? ns.substr(5) : ns;
  return "plugin:" + std::string(short_name) + "|" + std::string(command);
}

void add_allowed(const PermissionCatalogue& catalogue, const std::string& ns,
                 const std::string& identifier, std::set<std::string>& keys) {
  const auto& manifest = catalogue.at(ns);
  const auto found = manifest.permissions.find(identifier);
  ASSERT_NE(found, manifest.permissions.end()) << ns << " " << identifier;
  for (const auto& command : found->second.commands_allowed) keys.insert(command_key(ns, command));
}

TEST(CatalogueGrant, GrantIsWhatTheChosenCatalogueMembersAllowPlusConfirm) {
  const PermissionCatalogue catalogue = build_permission_catalogue();
  std::set<std::string> reached;

  // The default group of "core" names the default group of each area.
  const std::string suffix = ":default";
  const auto& core_members = catalogue.at("core").default_group->members;
  ASSERT_EQ(core_members.size(), 9u);
  std::size_t area_commands = 0;
  for (const auto& member : core_members) {
    ASSERT_TRUE(member.ends_with(suffix)) << member;
    const std::string area = member.substr(0, member.size() - suffix.size());
    for (const auto& identifier : catalogue.at(area).default_group->members) {
      add_allowed(catalogue, area, identifier, reached);
      ++area_commands;
    }
  }
  // No two default members of the areas allow the same command.
  EXPECT_EQ(reached.size(), area_commands);

  add_allowed(catalogue, "dialog", "allow-open", reached);
  for (const char* identifier : {"allow-execute", "allow-load", "allow-select"}) {
    add_allowed(catalogue, "sql", identifier, reached);
  }

  reached.insert("plugin:dialog|confirm");  // no permission names it
  const std::set<std::string> granted(granted_command_keys().begin(), granted_command_keys().end());
  EXPECT_EQ(granted_command_keys().size(), granted.size());
  EXPECT_EQ(granted, reached);
}

// What the chosen catalogue members allow, plus the confirmation.
std::size_t keys_the_catalogue_grants() {
  const PermissionCatalogue catalogue = build_permission_catalogue();
  std::size_t keys = 1;  // "plugin:dialog|confirm", which no permission names
  for (const auto& member : catalogue.at("core").default_group->members) {
    const std::string area = member.substr(0, member.rfind(':'));
    for (const auto& identifier : catalogue.at(area).default_group->members) {
      keys += catalogue.at(area).permissions.at(identifier).commands_allowed.size();
    }
  }
  for (const char* identifier : {"allow-execute", "allow-load", "allow-select"}) {
    keys += catalogue.at("sql").permissions.at(identifier).commands_allowed.size();
  }
  return keys + catalogue.at("dialog").permissions.at("allow-open").commands_allowed.size();
}

TEST(GrantTest, HoldsEveryKeyInByteOrderEachWithOneLocalMainEntry) {
  const ResolvedGrant grant = build_resolved_grant();
  ASSERT_EQ(grant.allowed_commands.size(), keys_the_catalogue_grants());
  const auto& keys = granted_command_keys();
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(keys.front(), "plugin:app|bundle_type");
  EXPECT_EQ(keys.back(), "plugin:window|title");
  for (const auto& [key, entries] : grant.allowed_commands) {
    ASSERT_EQ(entries.size(), 1u) << key;
    EXPECT_TRUE(entries[0].origin.local);
    ASSERT_EQ(entries[0].window_patterns.size(), 1u);
    EXPECT_EQ(entries[0].window_patterns[0].text(), "main");
    EXPECT_TRUE(entries[0].webview_patterns.empty());
    EXPECT_FALSE(entries[0].scope_id);
  }
  EXPECT_TRUE(grant.denied_commands.empty());
  EXPECT_FALSE(grant.own_command_list);
}

struct NamedKey {
  const char* key;
  bool granted;
};

// Neighbours that differ by little: a setter beside its getter, a command
// beside the identifier of its permission, a namespace's key beside its
// short name.
TEST(GrantTest, GrantsTheseKeysAndNotTheirNeighbours) {
  const NamedKey cases[] = {
      {"plugin:app|kesto_version", true},
      {"plugin:app|app_hide", false},
      {"plugin:dialog|confirm", true},
      {"plugin:dialog|open", true},
      {"plugin:dialog|message", false},
      {"plugin:dialog|save", false},
      {"plugin:dialog|ask", false},
      {"plugin:event|emit_to", true},
      {"plugin:image|from_bytes", true},
      {"plugin:menu|set_as_help_menu_for_nsapp", true},
      {"plugin:path|resolve_directory", true},
      {"plugin:resources|close", true},
      {"plugin:sql|execute", true},
      {"plugin:sql|load", true},
      {"plugin:sql|select", true},
      {"plugin:sql|close", false},
      {"plugin:tray|new", true},
      {"plugin:tray|set_show_menu_on_left_click", true},
      {"plugin:webview|internal_toggle_devtools", true},
      {"plugin:webview|print", false},
      {"plugin:webview|create_webview", false},
      {"plugin:window|title", true},
      {"plugin:window|set_title", false},
      {"plugin:window|theme", true},
      {"plugin:window|set_theme", false},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:window|toggle_maximize", false},
      {"plugin:window|maximize", false},
      {"plugin:window|close", false},
      {"plugin:window|allow-title", false},
      {"plugin:core:window|title", false},
      {"plugin:fs|read_text_file", false},
      {"plugin:fs|read_file", false},
  };
  const std::set<std::string> granted(granted_command_keys().begin(), granted_command_keys().end());
  for (const auto& c : cases) EXPECT_EQ(granted.contains(c.key), c.granted) << c.key;
}

TEST(CatalogueGrant, DefaultGroupsOfBridgesAreNotTheGrant) {
  const PermissionCatalogue catalogue = build_permission_catalogue();
  const std::set<std::string> granted(granted_command_keys().begin(), granted_command_keys().end());
  std::set<std::string> defaults;
  for (const char* ns : {"dialog", "sql"}) {
    for (const auto& identifier : catalogue.at(ns).default_group->members) {
      add_allowed(catalogue, ns, identifier, defaults);
    }
  }
  for (const char* key : {"plugin:dialog|message", "plugin:dialog|save", "plugin:sql|close"}) {
    EXPECT_TRUE(defaults.contains(key)) << key;
    EXPECT_FALSE(granted.contains(key)) << key;
  }
  EXPECT_FALSE(defaults.contains("plugin:sql|execute"));
  EXPECT_TRUE(granted.contains("plugin:sql|execute"));
}

}  // namespace
}  // namespace tarnwick::context
