// The default groups keep their stored member order, which is not key order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/permission_catalogue.h"

namespace tarnwick::context {
namespace {

using Members = std::vector<std::string>;

// One expected default group: the namespace key and its members in the order the catalogue stores
// them.
struct DefaultGroup {
  const char* ns;
  Members members;
};

// Built once on first call and returned by reference to both tests.
const std::vector<DefaultGroup>& expected_default_groups() {
  // The member lists are deliberately not sorted: "core" names path before event, and "core:app"
  // names "allow-version" before "allow-name". Sorting either side would break the comparison.
  static const std::vector<DefaultGroup> groups = {
      {"core",
       {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
        "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
        "core:tray:default"}},
      {"core:app",
       {"allow-version", "allow-name", "allow-kesto-version", "allow-identifier",
        "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
        "allow-supports-multiple-windows"}},
      {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
      {"core:image",
       {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
      {"core:menu",
       {"allow-new",
        "allow-append",
        "allow-prepend",
        "allow-insert",
        "allow-remove",
        "allow-remove-at",
        "allow-items",
        "allow-get",
        "allow-popup",
        "allow-create-default",
        "allow-set-as-app-menu",
        "allow-set-as-window-menu",
        "allow-text",
        "allow-set-text",
        "allow-is-enabled",
        "allow-set-enabled",
        "allow-set-accelerator",
        "allow-set-as-windows-menu-for-nsapp",
        "allow-set-as-help-menu-for-nsapp",
        "allow-is-checked",
        "allow-set-checked",
        "allow-set-icon"}},
      {"core:path",
       {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
        "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}},
      {"core:resources", {"allow-close"}},
      {"core:tray",
       {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
        "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
        "allow-set-icon-as-template", "allow-set-icon-with-as-template",
        "allow-set-show-menu-on-left-click"}},
      {"core:webview",
       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
        "allow-internal-toggle-devtools"}},
      {"core:window", {"allow-get-all-windows",    "allow-scale-factor",
                       "allow-inner-position",     "allow-outer-position",
                       "allow-inner-size",         "allow-outer-size",
                       "allow-is-fullscreen",      "allow-is-minimized",
                       "allow-is-maximized",       "allow-is-focused",
                       "allow-is-decorated",       "allow-is-resizable",
                       "allow-is-maximizable",     "allow-is-minimizable",
                       "allow-is-closable",        "allow-is-visible",
                       "allow-is-enabled",         "allow-title",
                       "allow-current-monitor",    "allow-primary-monitor",
                       "allow-monitor-from-point", "allow-available-monitors",
                       "allow-cursor-position",    "allow-theme",
                       "allow-is-always-on-top",   "allow-activity-name",
                       "allow-scene-identifier",   "allow-internal-toggle-maximize"}},
      {"dialog", {"allow-message", "allow-save", "allow-open"}},
      {"fs", {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}},
      {"sql", {"allow-close", "allow-load", "allow-select"}},
  };
  return groups;
}

TEST(CatalogueDefaultGroups, KeepTheirStoredOrder) {
  const PermissionCatalogue catalogue = build_permission_catalogue();
  // The loop only visits namespaces listed here, so this count check is what catches a namespace
  // that has no row.
  ASSERT_EQ(catalogue.size(), expected_default_groups().size());
  for (const auto& expected : expected_default_groups()) {
    SCOPED_TRACE(expected.ns);
    const auto& group = catalogue.at(expected.ns).default_group;
    // Asserted before the dereference below, so a missing group stops this namespace's check
    // instead of reading an empty optional.
    ASSERT_TRUE(group.has_value());
    // Vector equality compares order as well as content, so a reordered but complete list fails.
    EXPECT_EQ(group->members, expected.members);
  }
}

TEST(CatalogueDefaultGroups, MembersNameWhatTheirNamespaceHolds) {
  const PermissionCatalogue catalogue = build_permission_catalogue();
  for (const auto& [key, manifest] : catalogue) {
    for (const auto& member : manifest.default_group->members) {
      // Names the namespace and member in any failure reported below.
      SCOPED_TRACE(key + " " + member);
      if (key == "core") {
        // "core" names the default group of another namespace.
        const std::string suffix = ":default";
        // For example, "core:menu:default" minus ":default" leaves "core:menu", which must itself
        // be a namespace key.
        ASSERT_TRUE(member.ends_with(suffix));
        EXPECT_TRUE(catalogue.contains(member.substr(0, member.size() - suffix.size())));
      } else {
        // A member may name a permission or another group of the same namespace; "deny-default" in
        // "fs" is one of its groups.
        EXPECT_TRUE(manifest.permissions.contains(member) || manifest.groups.contains(member));
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick::context
