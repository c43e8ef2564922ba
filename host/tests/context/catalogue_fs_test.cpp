// The file-system namespace: its irregular permissions, its scope records
// and its folder-set groups.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "context/permission_catalogue.h"

namespace tarnwick::context {
namespace {

using Names = std::vector<std::string>;

// Built once through the function-local static and shared by every test. at throws if the
// catalogue has no fs namespace.
const NamespaceManifest& fs() {
  static const NamespaceManifest manifest = build_permission_catalogue().at("fs");
  return manifest;
}

// Returns the path of each allow record of a scope entry in stored order, or an empty list for an
// entry without a scope list.
Names scope_paths(const std::string& identifier) {
  const auto& list = fs().permissions.at(identifier).scope_allow_list;
  if (!list) return {};
  Names paths;
  for (const auto& record : *list) paths.push_back(record.at("path").get<std::string>());
  return paths;
}

struct IrregularEntry {
  const char* identifier;
  Names allowed;
  Names denied;
};

// Every entry that is neither a plain allow/deny pair of one command nor a
// scope entry, in key order.
const std::vector<IrregularEntry>& irregular_entries() {
  // The deny halves of read-text-file-lines and write-file sit in this list, yet each denies a
  // single command, so CountsByKindAndPrefix still counts them as paired.
  static const std::vector<IrregularEntry> entries = {
      {"allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}, {}},
      {"allow-write-file", {"write_file", "open", "write"}, {}},
      {"create-app-specific-dirs", {"mkdir", "scope-app-index"}, {}},
      {"deny-read-text-file-lines", {}, {"read_text_file_lines"}},
      {"deny-webview-data-linux", {}, {}},
      {"deny-webview-data-windows", {}, {}},
      {"deny-write-file", {}, {"write_file"}},
      {"read-all",
       {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
        "unwatch"},
       {}},
      {"read-app-specific-dirs-recursive",
       {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "exists", "scope-app-recursive"},
       {}},
      {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}, {}},
      {"read-files",
       {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"},
       {}},
      {"read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}, {}},
      {"scope", {}, {}},
      {"write-all",
       {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
        "write_file", "write_text_file"},
       {}},
      {"write-files",
       {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
        "write_text_file"},
       {}},
  };
  return entries;
}

// Apart from their command lists in stored order, these entries carry no scope lists and no
// platform restriction.
TEST(CatalogueFs, IrregularEntriesHoldTheirListsInOrder) {
  for (const auto& expected : irregular_entries()) {
    SCOPED_TRACE(expected.identifier);
    const auto found = fs().permissions.find(expected.identifier);
    ASSERT_NE(found, fs().permissions.end());
    const PermissionEntry& e = found->second;
    EXPECT_EQ(e.commands_allowed, expected.allowed);
    EXPECT_EQ(e.commands_denied, expected.denied);
    EXPECT_FALSE(e.scope_allow_list.has_value());
    EXPECT_FALSE(e.scope_deny_list.has_value());
    EXPECT_FALSE(e.platforms.has_value());
  }
}

// 27 allow and 29 deny identifiers break down as follows. Both counts hold the 25 paired commands.
// Allow adds the multi-command read-text-file-lines and write-file entries. Deny adds the
// one-command deny halves of those two plus the two webview-data entries. That gives 25 + 25 + 2 =
// 52 paired.
TEST(CatalogueFs, CountsByKindAndPrefix) {
  std::size_t allow = 0, deny = 0, paired = 0, scopes = 0, records = 0;
  for (const auto& [id, e] : fs().permissions) {
    if (id.starts_with("allow-")) ++allow;
    if (id.starts_with("deny-")) ++deny;
    if (e.scope_allow_list) {
      ++scopes;
      records += e.scope_allow_list->size();
    }
    const bool one_allowed = e.commands_allowed.size() == 1 && e.commands_denied.empty();
    const bool one_denied = e.commands_denied.size() == 1 && e.commands_allowed.empty();
    if ((id.starts_with("allow-") && one_allowed) || (id.starts_with("deny-") && one_denied)) {
      ++paired;
    }
  }
  EXPECT_EQ(allow, 27u);
  EXPECT_EQ(deny, 29u);
  // 25 commands with both halves, and the deny halves of read-text-file-lines
  // and write-file.
  EXPECT_EQ(paired, 50u + 2u);
  EXPECT_EQ(scopes, 75u);
  EXPECT_EQ(records, 145u);
}

// A paired entry's name is its prefix plus the command, with each underscore turned into a hyphen.
TEST(CatalogueFs, PairedEntriesUseHyphensForUnderscores) {
  EXPECT_EQ(fs().permissions.at("allow-read-dir").commands_allowed, Names{"read_dir"});
  EXPECT_EQ(fs().permissions.at("deny-start-accessing-security-scoped-resource").commands_denied,
            Names{"start_accessing_security_scoped_resource"});
}

// Scope entries hold records and never commands. Each record is a one-key object whose path is a
// string starting with $.
TEST(CatalogueFs, EveryScopeRecordIsAnObjectWithOnlyAPath) {
  for (const auto& [id, e] : fs().permissions) {
    if (!e.scope_allow_list) continue;
    EXPECT_FALSE(e.scope_allow_list->empty()) << id;
    EXPECT_TRUE(e.commands_allowed.empty()) << id;
    EXPECT_TRUE(e.commands_denied.empty()) << id;
    for (const auto& record : *e.scope_allow_list) {
      ASSERT_TRUE(record.is_object()) << id;
      ASSERT_EQ(record.size(), 1u) << id;
      ASSERT_TRUE(record.contains("path")) << id;
      ASSERT_TRUE(record.at("path").is_string()) << id;
      EXPECT_TRUE(record.at("path").get<std::string>().starts_with("$")) << id;
    }
  }
}

TEST(CatalogueFs, ScopePathsKeepFolderOrder) {
  struct Case {
    const char* identifier;
    Names paths;
  };
  const std::vector<Case> kCases = {
      {"scope-app",
       {"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA", "$APPLOCALDATA/*",
        "$APPCACHE", "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
      {"scope-app-index", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
      {"scope-app-recursive",
       {"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA",
        "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"}},
      {"scope-exe-index", {"$EXE"}},
      {"scope-exe-recursive", {"$EXE", "$EXE/**"}},
      {"scope-picture", {"$PICTURE", "$PICTURE/*"}},
      {"scope-picture-recursive", {"$PICTURE", "$PICTURE/**"}},
      {"scope-applocaldata-index", {"$APPLOCALDATA"}},
      {"scope-video", {"$VIDEO", "$VIDEO/*"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(scope_paths(c.identifier), c.paths) << c.identifier;
}

// groups is ordered by byte value, and '-' (0x2D) sorts before lowercase letters. So allow-app-
// comes before allow-appc, and allow-temp- before allow-templ.
TEST(CatalogueFs, GroupsBeginAndEndAsListed) {
  ASSERT_EQ(fs().groups.size(), 151u);
  EXPECT_EQ(fs().groups.begin()->first, "allow-app-meta");
  EXPECT_EQ(fs().groups.rbegin()->first, "deny-default");
  // Hyphen sorts before letters.
  EXPECT_EQ(std::next(fs().groups.find("allow-app-write-recursive"))->first, "allow-appcache-meta");
  EXPECT_EQ(std::next(fs().groups.find("allow-temp-write-recursive"))->first,
            "allow-template-meta");
}

// Each group joins an access-level entry with a scope entry and has an empty description.
// deny-default joins the two webview-data denials.
TEST(CatalogueFs, GroupsPairAnAccessLevelWithAScope) {
  struct Case {
    const char* identifier;
    Names members;
  };
  const std::vector<Case> kCases = {
      {"allow-app-meta", {"read-meta", "scope-app-index"}},
      {"allow-app-meta-recursive", {"read-meta", "scope-app-recursive"}},
      {"allow-app-read", {"read-all", "scope-app"}},
      {"allow-app-read-recursive", {"read-all", "scope-app-recursive"}},
      {"allow-app-write", {"write-all", "scope-app"}},
      {"allow-app-write-recursive", {"write-all", "scope-app-recursive"}},
      {"allow-exe-write-recursive", {"write-all", "scope-exe-recursive"}},
      {"allow-picture-read", {"read-all", "scope-picture"}},
      {"allow-video-meta", {"read-meta", "scope-video-index"}},
      {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
  };
  for (const auto& c : kCases) {
    const auto found = fs().groups.find(c.identifier);
    ASSERT_NE(found, fs().groups.end()) << c.identifier;
    EXPECT_EQ(found->second.members, c.members) << c.identifier;
    EXPECT_EQ(found->second.description, "") << c.identifier;
  }
}

// Group and permission identifiers never overlap, and every group names exactly two permissions,
// never another group.
TEST(CatalogueFs, EveryGroupNamesTwoPermissionsAndNoIdentifierIsBoth) {
  for (const auto& [id, group] : fs().groups) {
    EXPECT_FALSE(fs().permissions.contains(id)) << id;
    ASSERT_EQ(group.members.size(), 2u) << id;
    for (const auto& member : group.members) {
      EXPECT_TRUE(fs().permissions.contains(member)) << id << " names " << member;
    }
  }
  EXPECT_TRUE(fs().permissions.contains("read-meta"));
  EXPECT_FALSE(fs().groups.contains("read-meta"));
  EXPECT_TRUE(fs().groups.contains("allow-picture-read"));
  EXPECT_FALSE(fs().permissions.contains("allow-picture-read"));
}

TEST(CatalogueFs, DefaultGroupNamesTwoPermissionsThenAGroup) {
  // The default group is expected to be present. Unlike the entries of groups, its list names two
  // permissions followed by a group.
  const auto& members = fs().default_group->members;
  ASSERT_EQ(members.size(), 3u);
  EXPECT_TRUE(fs().permissions.contains(members[0]));
  EXPECT_TRUE(fs().permissions.contains(members[1]));
  EXPECT_TRUE(fs().groups.contains(members[2]));
}

}  // namespace
}  // namespace tarnwick::context
