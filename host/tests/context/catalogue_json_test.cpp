// The JSON form of the catalogue, as the bridge test host prints it.
#include "context/catalogue_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "context/permission_catalogue.h"

namespace tarnwick::context {
namespace {

using nlohmann::ordered_json;

// Collects the keys in iteration order. With ordered_json that is the order in which
// catalogue_to_json inserted them, so comparing the vectors checks the order and not just the set.
std::vector<std::string> keys_of(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST(CatalogueJson, KeepsNamespaceAndFieldOrder) {
  const ordered_json json = catalogue_to_json(build_permission_catalogue());
  // The top-level keys follow the catalogue's own map order, so "core" comes before every
  // "core:..." key because a prefix sorts first.
  EXPECT_EQ(keys_of(json),
            (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu",
                                      "core:path", "core:resources", "core:tray", "core:webview",
                                      "core:window", "dialog", "fs", "sql"}));
  // scope_schema is absent everywhere, so it is left out.
  EXPECT_EQ(keys_of(json.at("fs")),
            (std::vector<std::string>{"default_group", "permissions", "groups"}));
  // No scope_schema key appears in "fs" because the field is absent, while the default group is
  // written with its three fields in this order.
  EXPECT_EQ(keys_of(json.at("fs").at("default_group")),
            (std::vector<std::string>{"identifier", "description", "members"}));
  // Members keep their stored order rather than being sorted: "deny-default" comes last although
  // it sorts between the other two.
  EXPECT_EQ(json.at("fs").at("default_group").at("members"),
            ordered_json(
                {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}));
}

TEST(CatalogueJson, AbsentFieldsAreLeftOutAndEmptyOnesKept) {
  const ordered_json json = catalogue_to_json(build_permission_catalogue());
  // "allow-name" has no optional fields, so only the identifier and both command lists are
  // written, and the empty denied list still appears as [].
  const ordered_json& allow_name = json.at("core:app").at("permissions").at("allow-name");
  EXPECT_EQ(allow_name,
            ordered_json::parse(R"({"identifier":"allow-name","commands_allowed":["name"],)"
                                R"("commands_denied":[]})"));

  const ordered_json& scope = json.at("fs").at("permissions").at("scope-exe-recursive");
  // Exact key equality also proves that a scope entry writes no description, deny list, platforms
  // or version.
  EXPECT_EQ(keys_of(scope), (std::vector<std::string>{"identifier", "commands_allowed",
                                                      "commands_denied", "scope_allow_list"}));
  EXPECT_EQ(scope.at("scope_allow_list"),
            ordered_json::parse(R"([{"path":"$EXE"},{"path":"$EXE/**"}])"));

  // The default group's description is present and empty.
  EXPECT_EQ(json.at("sql").at("default_group").at("description"), "");
  // A namespace without groups still gets a "groups" key, written as an empty object rather than
  // being left out.
  EXPECT_TRUE(json.at("sql").at("groups").is_object());
  EXPECT_TRUE(json.at("sql").at("groups").empty());
}

TEST(CatalogueJson, MapsKeepByteOrder) {
  const ordered_json json = catalogue_to_json(build_permission_catalogue());
  const auto groups = keys_of(json.at("fs").at("groups"));
  // The first and last keys bound the 151 groups of "fs" without listing them all.
  ASSERT_EQ(groups.size(), 151u);
  EXPECT_EQ(groups.front(), "allow-app-meta");
  EXPECT_EQ(groups.back(), "deny-default");
  const auto permissions = keys_of(json.at("fs").at("permissions"));
  ASSERT_EQ(permissions.size(), 140u);
  // std::is_sorted on std::string compares byte by byte, so the written permission keys must be in
  // byte order.
  EXPECT_TRUE(std::is_sorted(permissions.begin(), permissions.end()));
}

// Every optional field the catalogue itself never fills.
TEST(CatalogueJson, WritesEveryOptionalFieldWhenPresent) {
  // Fills each optional field with a borderline value: an empty description and an empty allow
  // list must be written, not dropped as absent.
  PermissionEntry entry;
  entry.identifier = "allow-everything";
  entry.description = "";
  entry.scope_allow_list = std::vector<nlohmann::json>{};
  entry.scope_deny_list = std::vector<nlohmann::json>{nlohmann::json{{"path", "$HOME"}}};
  entry.platforms = std::vector<std::uint8_t>{0, 3};
  entry.version = 2;
  NamespaceManifest manifest;
  manifest.permissions.emplace(entry.identifier, entry);
  // nlohmann::json keeps object keys sorted, so this schema is held as "a" then "b", which is why
  // the expectation below lists "a" first.
  manifest.scope_schema = nlohmann::json{{"b", 1}, {"a", 2}};
  PermissionCatalogue catalogue{{"made-up", manifest}};

  const ordered_json json = catalogue_to_json(catalogue);
  // default_group is left out because this manifest never sets one, and scope_schema comes after
  // groups.
  EXPECT_EQ(keys_of(json.at("made-up")),
            (std::vector<std::string>{"permissions", "groups", "scope_schema"}));
  // Optional fields follow the command lists in a fixed order, and platforms are written as plain
  // numbers.
  EXPECT_EQ(json.at("made-up").at("permissions").at("allow-everything"),
            ordered_json::parse(R"({"identifier":"allow-everything","description":"",)"
                                R"("commands_allowed":[],"commands_denied":[],)"
                                R"("scope_allow_list":[],"scope_deny_list":[{"path":"$HOME"}],)"
                                R"("platforms":[0,3],"version":2})"));
  EXPECT_EQ(json.at("made-up").at("scope_schema"), ordered_json::parse(R"({"a":2,"b":1})"));
}

}  // namespace
}  // namespace tarnwick::context
