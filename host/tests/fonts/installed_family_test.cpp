// Which family of the page's stack a machine has, asked of fontconfig
// configurations of the test's own: only the font folders each case names,
// with the system's matching rules.
#include "fonts/installed_family.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "fonts/page_font_stack.h"

namespace tarnwick::fonts {
namespace {

namespace fs = std::filesystem;

// This file lives in host/tests/fonts/ of the source tree; tools/deps
// unpacks the Inter fonts of Debian's fonts-inter below .cache/.
const fs::path kInterFolder =
    fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / ".cache" /
    "test-fonts" / "inter";
const fs::path kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;

class InstalledFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-fonts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  ConfigPtr config_with(const std::vector<fs::path>& font_folders) {
    const fs::path file = folder_ / "fonts.conf";
    std::ofstream out(file);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        << "<fontconfig>\n";
    for (const fs::path& font_folder : font_folders)
      out << "<dir>" << font_folder.string() << "</dir>\n";
    out << "<cachedir>" << (folder_ / "cache").string() << "</cachedir>\n"
        << "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
    out.close();
    ConfigPtr config(FcConfigCreate());
    EXPECT_TRUE(
        FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
    EXPECT_TRUE(FcConfigBuildFonts(config.get()));
    return config;
  }

  fs::path folder_;
};

TEST_F(InstalledFamilyTest, IsTheFirstFamilyOfTheStackThatHasAFontElseTheGenericFamilysMatch) {
  ASSERT_TRUE(fs::exists(kInterFolder / "Inter-Regular.otf")) << "run tools/deps";
  const fs::path empty = folder_ / "no-fonts";
  fs::create_directory(empty);
  const struct {
    std::vector<fs::path> font_folders;
    std::string family;
  } cases[] = {
      {{kDejaVuFolder}, "DejaVu Sans"},
      {{kDejaVuFolder, kInterFolder}, "Inter"},
      {{kInterFolder}, "Inter"},
      {{empty}, ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.family);
    ConfigPtr config = config_with(each.font_folders);
    EXPECT_EQ(first_installed_family(page_font_stack(), config.get()), each.family);
  }
}

}  // namespace
}  // namespace tarnwick::fonts
