// The shape of the permission catalogue: its namespaces, the size of every
// map and where each map begins and ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/permission_catalogue.h"

namespace tarnwick::context {
namespace {

const PermissionCatalogue& catalogue() {
  static const PermissionCatalogue built = build_permission_catalogue();
  return built;
}

// Returns the keys in the map's own iteration order, so callers can compare order and not just
// contents.
template <typename Map>
std::vector<std::string> keys_of(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(CatalogueNamespaces, HoldsThirteenNamespacesInByteOrder) {
  // std::map with std::string keys gives byte order, so "core" precedes its "core:" areas and
  // those precede "dialog".
  EXPECT_EQ(keys_of(catalogue()),
            (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu",
                                      "core:path", "core:resources", "core:tray", "core:webview",
                                      "core:window", "dialog", "fs", "sql"}));
}

// Expected per-namespace counts of entries, groups and default members, and the first and last
// permission keys.
struct NamespaceShape {
  const char* key;
  std::size_t entries;
  std::size_t groups;
  std::size_t default_members;
  const char* first_entry;  // nullptr: no entries
  const char* last_entry;
};

// Paired namespaces have even entry counts and run from an "allow-" key to a "deny-" key. "fs" is
// the exception, ending at "write-files" and alone in holding groups.
const NamespaceShape kShapes[] = {
    {"core", 0, 0, 9, nullptr, nullptr},
    {"core:app", 30, 0, 8, "allow-app-hide", "deny-version"},
    {"core:event", 8, 0, 4, "allow-emit", "deny-unlisten"},
    {"core:image", 10, 0, 5, "allow-from-bytes", "deny-size"},
    {"core:menu", 44, 0, 22, "allow-append", "deny-text"},
    {"core:path", 16, 0, 8, "allow-basename", "deny-resolve-directory"},
    {"core:resources", 2, 0, 1, "allow-close", "deny-close"},
    {"core:tray", 24, 0, 12, "allow-get-by-id", "deny-set-visible"},
    {"core:webview", 36, 0, 4, "allow-clear-all-browsing-data", "deny-webview-size"},
    {"core:window", 156, 0, 28, "allow-activity-name", "deny-unminimize"},
    {"dialog", 10, 0, 3, "allow-ask", "deny-save"},
    {"fs", 140, 151, 3, "allow-copy-file", "write-files"},
    {"sql", 8, 0, 3, "allow-close", "deny-select"},
};

TEST(CatalogueNamespaces, EveryNamespaceHasItsCountsAndEnds) {
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape.key);
    // find() rather than at() turns a missing namespace into an assertion failure under the trace
    // instead of an exception.
    const auto found = catalogue().find(shape.key);
    ASSERT_NE(found, catalogue().end());
    const NamespaceManifest& manifest = found->second;
    EXPECT_EQ(manifest.permissions.size(), shape.entries);
    EXPECT_EQ(manifest.groups.size(), shape.groups);
    ASSERT_TRUE(manifest.default_group.has_value());
    EXPECT_EQ(manifest.default_group->members.size(), shape.default_members);
    // "core" has no entries, so its ends are skipped.
    if (shape.first_entry != nullptr) {
      ASSERT_FALSE(manifest.permissions.empty());
      EXPECT_EQ(manifest.permissions.begin()->first, shape.first_entry);
      // rbegin gives the largest key in byte order.
      EXPECT_EQ(manifest.permissions.rbegin()->first, shape.last_entry);
    }
  }
}

TEST(CatalogueNamespaces, TotalsMatchTheWholeCatalogue) {
  std::size_t entries = 0, groups = 0;
  for (const auto& [key, manifest] : catalogue()) {
    entries += manifest.permissions.size();
    // Each default group counts as one group, so 151 groups in "fs" plus 13 default groups gives
    // 164.
    groups += manifest.groups.size() + (manifest.default_group ? 1 : 0);
  }
  // The entry counts of kShapes add up to 484.
  EXPECT_EQ(entries, 484u);
  EXPECT_EQ(groups, 164u);
}

TEST(CatalogueNamespaces, DefaultGroupIsHeldOnlyInItsOwnField) {
  for (const auto& [key, manifest] : catalogue()) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(manifest.default_group.has_value());
    // The default group lives only in its own field, always with identifier "default" and an empty
    // description, and never in either map.
    EXPECT_EQ(manifest.default_group->identifier, "default");
    EXPECT_EQ(manifest.default_group->description, "");
    EXPECT_FALSE(manifest.permissions.contains("default"));
    EXPECT_FALSE(manifest.groups.contains("default"));
    EXPECT_FALSE(manifest.scope_schema.has_value());
  }
}

TEST(CatalogueNamespaces, EveryEntryAndGroupIsStoredUnderItsOwnIdentifier) {
  for (const auto& [key, manifest] : catalogue()) {
    // Each map key must equal the identifier stored in its value, so lookups by key and the
    // identifier that gets written agree.
    for (const auto& [id, entry] : manifest.permissions) EXPECT_EQ(id, entry.identifier) << key;
    for (const auto& [id, group] : manifest.groups) {
      EXPECT_EQ(id, group.identifier) << key;
      EXPECT_EQ(group.description, "") << key << " " << id;
    }
  }
}

TEST(CatalogueNamespaces, MapsOrderByBytesWithHyphenBeforeLetters) {
  // Pairs of neighbours in map order that case-insensitive or natural
  // ordering would swap.
  struct Neighbours {
    const char* ns;
    const char* before;
    const char* after;
  };
  // A prefix sorts before its extensions ("scope" before "scope-app"), and '-' sorts below
  // letters, which puts "scope-app-recursive" before "scope-appcache".
  const Neighbours kPairs[] = {
      {"fs", "allow-read-text-file", "allow-read-text-file-lines"},
      {"fs", "scope", "scope-app"},
      {"fs", "scope-app-recursive", "scope-appcache"},
      {"fs", "scope-temp-recursive", "scope-template"},
      {"core:menu", "allow-remove", "allow-remove-at"},
  };
  for (const auto& pair : kPairs) {
    const auto& permissions = catalogue().at(pair.ns).permissions;
    auto before = permissions.find(pair.before);
    ASSERT_NE(before, permissions.end()) << pair.before;
    // Guards the dereference below when the first key happens to be the last in the map.
    ASSERT_NE(std::next(before), permissions.end()) << pair.before;
    // Requires the two keys to be adjacent, with no key sorting between them.
    EXPECT_EQ(std::next(before)->first, pair.after);
  }
}

}  // namespace
}  // namespace tarnwick::context
