// The compiled grant against the catalogue: nothing derives one from the
// other at run time, so this is where a drift between the two shows.
#include "context/grant.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(area_commands, 92u);
  EXPECT_EQ(reached.size(), 92u);

  add_allowed(catalogue, "dialog", "allow-open", reached);
  for (const char* identifier : {"allow-execute", "allow-load", "allow-select"}) {
    add_allowed(catalogue, "sql", identifier, reached);
  }

  std::set<std::string> granted;
  for (const auto& key : granted_command_keys()) {
    if (key != "plugin:dialog|confirm") granted.insert(key);
  }
  EXPECT_EQ(granted_command_keys().size(), 97u);
  EXPECT_EQ(granted, reached);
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
