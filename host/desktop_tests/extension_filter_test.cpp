// The cover picker's filter under the locale that a Turkish desktop gives
// GTK: the extensions still match in capitals.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "common/turkish_locale.h"
#include "gtk_shell/file_filter_patterns.h"
#include "gtk_shell/gobject_ptr.h"

namespace tarnwick::gtk_shell {
namespace {

// Only the display name is filled in, so the filter judges by name alone.
bool matches(GtkFileFilter* filter, const char* display_name) {
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = display_name;
  return gtk_file_filter_filter(filter, &info) != FALSE;
}

TEST(ExtensionFilterTest, MatchesEachExtensionInCapitalsUnderATurkishLocale) {
  testing::TurkishLocale turkish;
  // Without the locale installed, the test cannot show anything and is skipped.
  if (!turkish.active()) GTEST_SKIP() << testing::TurkishLocale::kMissing;
  auto filter = sink_object(
      new_extension_filter("Images", {"png", "jpg", "jpeg", "webp", "gif", "bmp", "tiff", "heic"}));
  // Upper-case extensions match and "A.GiF" does not, so only the all-lower and all-upper forms of
  // each extension match, even under a locale whose i has its own capitals.
  const struct {
    const char* name;
    bool matched;
  } cases[] = {
      {"A.GIF", true},  {"a.gif", true},  {"IMG_0001.JPG", true}, {"scan.TIFF", true},
      {"x.HEIC", true}, {"x.webp", true}, {"notes.txt", false},   {"A.GiF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(matches(filter.get(), c.name), c.matched);
  }
}

}  // namespace
}  // namespace tarnwick::gtk_shell
