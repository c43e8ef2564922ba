/*
 * Tests decide_pictures_scope on a table of candidate Pictures folders, each with the home folder
 * and a data folder. An accepted candidate comes back in decision.folder exactly as given, even
 * through a link, a relative path or an empty path, with an empty refusal. A refused one comes
 * back with an empty folder. Its refusal names the candidate after links, "..", repeated
 * separators and a trailing slash are resolved, so "//.//" is reported as "/". Folders that do not
 * exist yet are judged by their path alone.
 */
#include "local_assets/pictures_scope.h"

#include <gtest/gtest.h>

#include "common/temporary_folder.h"

namespace tarnwick::local_assets {
namespace {

namespace fs = std::filesystem;

// Every refusal message ends with this text.
constexpr std::string_view kConsequence = "; asset URLs answer only for picked and dropped files";

TEST(PicturesScopeDecision, RefusesAFolderThatWouldServeTheHomeOrTheData) {
  tarnwick::testing::TemporaryFolder folder;
  const fs::path root = fs::canonical(folder.path());
  // home and data are made canonical because the expected refusals quote them in their resolved
  // form.
  const fs::path home = fs::canonical(folder.make_folder("home"));
  const fs::path data = fs::canonical(folder.make_folder("home/.local/share/com.local.tarnwick"));
  folder.make_folder("home/Pictures");
  folder.make_folder("shared/data/com.local.tarnwick");
  fs::create_directory_symlink(home, root / "home-link");
  fs::create_directory_symlink(root / "home/Pictures", root / "pictures-link");

  // The quoted forms are matched against the messages for a folder that holds home or the data
  // folder.
  const std::string real_home = "\"" + home.string() + "\"";
  const std::string real_data = "\"" + data.string() + "\"";
  struct Case {
    std::string name;
    fs::path pictures;
    fs::path data;
    std::string refusal;  // empty: it may be the scope
  };
  // This builds the exact expected message. For example, the case for home through "home-link"
  // expects the canonical home path in quotes, followed by "is the home folder" and the suffix.
  const auto refused = [](const fs::path& pictures, const std::string& why) {
    return "the Pictures folder \"" + pictures.string() + "\" " + why + std::string(kConsequence);
  };
  const Case cases[] = {
      {"Pictures below home", home / "Pictures", data, ""},
      {"Pictures through a link", root / "pictures-link", data, ""},
      {"Pictures not made yet", home / "Photos", data, ""},
      {"a folder beside the data", home / ".local/share/other", data, ""},
      {"no folder", "", data, ""},
      {"relative folder", "home", data, ""},
      {"the home folder", home, data, refused(home, "is the home folder")},
      {"the home folder with a slash", home.string() + "/", data,
       refused(home, "is the home folder")},
      {"the home folder through a link", root / "home-link", data,
       refused(home, "is the home folder")},
      {"the home folder by a parent step", home / "Pictures/..", data,
       refused(home, "is the home folder")},
      {"the root folder", "/", data, refused("/", "is the root folder")},
      {"the root folder spelled long", "//.//", data, refused("/", "is the root folder")},
      {"a folder above home", root, data, refused(root, "holds the home folder " + real_home)},
      {"a folder that holds the data", home / ".local", data,
       refused(home / ".local", "holds the application's data folder " + real_data)},
      {"the data folder itself", data, data,
       refused(data, "holds the application's data folder " + real_data)},
      {"data kept outside home", root / "shared", root / "shared/data/com.local.tarnwick",
       refused(root / "shared", "holds the application's data folder \"" +
                                    (root / "shared/data/com.local.tarnwick").string() + "\"")},
      {"data folder not made yet", home / ".cache", home / ".cache/com.local.tarnwick",
       refused(home / ".cache", "holds the application's data folder \"" +
                                    (home / ".cache/com.local.tarnwick").string() + "\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PicturesScopeDecision decision = decide_pictures_scope(c.pictures, home, c.data);
    EXPECT_EQ(decision.refusal, c.refusal);
    // An accepted path is compared unchanged with the input, so "pictures-link" stays the link and
    // "home" stays relative.
    EXPECT_EQ(decision.folder, c.refusal.empty() ? c.pictures : fs::path());
  }
}

}  // namespace
}  // namespace tarnwick::local_assets
