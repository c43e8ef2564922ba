/*
 * Pins the program's fixed configuration: one main window, a picture-folder asset scope, no
 * content security policy, and the package information derived from it. It also pins the rules of
 * parse_semantic_version: three dot-separated numbers without leading zeros, then an optional
 * prerelease after - and build after +.
 */
#include "context/app_configuration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::context {
namespace {

TEST(AppConfigurationTest, HoldsTheProgramsOwnValues) {
  const AppConfiguration c = make_app_configuration();
  EXPECT_EQ(c.product_name, "Tarnwick");
  EXPECT_EQ(c.identifier, "com.local.tarnwick");
  EXPECT_EQ(c.version, "0.1.0");
  ASSERT_EQ(c.windows.size(), 1u);
  EXPECT_EQ(c.windows[0].label, "main");
  EXPECT_EQ(c.windows[0].title, "Tarnwick");
  EXPECT_EQ(c.windows[0].url, "index.html");
  EXPECT_EQ(c.windows[0].width, 1400.0);
  EXPECT_EQ(c.windows[0].height, 900.0);
  EXPECT_EQ(c.security.asset_protocol_scope.patterns, std::vector<std::string>{"$PICTURE/**"});
  EXPECT_FALSE(c.security.csp);
  const PackageInformation p = make_package_information(c);
  EXPECT_EQ(p.version, (SemanticVersion{0, 1, 0, "", ""}));
  EXPECT_EQ(p.description, "Tarnwick desktop app");
  EXPECT_EQ(p.crate_name, "tarnwick");
}

TEST(SemanticVersionTest, RejectsMalformedText) {
  // Each text breaks one rule: two parts only, a leading zero, letters, a trailing dot, or nothing
  // at all.
  for (const char* text : {"0.1", "01.1.0", "a.b.c", "0.1.0.", ""}) {
    EXPECT_THROW(parse_semantic_version(text), std::runtime_error) << text;
  }
  EXPECT_EQ(parse_semantic_version("1.2.3-rc.1+b5"), (SemanticVersion{1, 2, 3, "rc.1", "b5"}));
}

}  // namespace
}  // namespace tarnwick::context
