/*
 * Tests resolve_scope_pattern, which turns a scope pattern into a glob by putting the Pictures
 * folder in place of $PICTURE. It also tests AllowedPaths, which admits paths matching such globs
 * plus single files and whole folders added with allow_file and allow_directory. Matching goes by
 * path component, and glob characters in a folder name are escaped. Entries are kept in resolved
 * form, and relative or NUL-containing paths are refused. The fixture lays out files in and beside
 * a Pictures folder, including look-alike names such as Picturesque and albumen.
 */
#include "local_assets/allowed_paths.h"

#include <gtest/gtest.h>

#include "common/temporary_folder.h"

namespace tarnwick::local_assets {
namespace {

namespace fs = std::filesystem;

TEST(ResolveScopePattern, ReplacesOnlyThePictureVariable) {
  struct Case {
    std::string pattern;
    fs::path pictures;
    std::string expected;
  };
  const Case cases[] = {
      {"$PICTURE/**", "/home/me/Pictures", "/home/me/Pictures/**"},
      {"$PICTURE/*", "/home/me/Pictures/", "/home/me/Pictures/*"},
      {"$PICTURE", "/home/me/Pictures", "/home/me/Pictures"},
      {"$PICTURE/**", "/home/me/My [Pics]*", "/home/me/My \\[Pics]\\*/**"},
      {"$PICTURES/**", "/home/me/Pictures", ""},
      {"$APPCONFIG/**", "/home/me/Pictures", ""},
      {"/srv/shared/**", "/home/me/Pictures", "/srv/shared/**"},
      // Without a folder the scope must not widen to the whole disk.
      {"$PICTURE/**", "", ""},
      {"$PICTURE/**", "Pictures", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_scope_pattern(c.pattern, c.pictures), c.expected)
        << c.pattern << " with " << c.pictures;
  }
}

class AllowedPathsTest : public ::testing::Test {
 protected:
  AllowedPathsTest() {
    pictures_ = folder_.make_folder("Pictures");
    folder_.write("Pictures/top.png", "x");
    folder_.write("Pictures/a/b/c/deep.png", "x");
    folder_.write("Picturesque/near.png", "x");
    folder_.write("elsewhere/picked.png", "x");
    folder_.write("elsewhere/sibling.png", "x");
    folder_.write("elsewhere/album/2024/summer/beach.png", "x");
    folder_.write("elsewhere/albumen.png", "x");
  }

  // The resolved form, as is_allowed expects it.
  fs::path at(const char* relative) const { return fs::weakly_canonical(raw(relative)); }
  // raw keeps links and "." components in place, for tests that hand AllowedPaths unresolved
  // paths.
  fs::path raw(const char* relative) const { return folder_.path() / relative; }

  tarnwick::testing::TemporaryFolder folder_;
  fs::path pictures_;
};

TEST_F(AllowedPathsTest, PatternsMatchByComponent) {
  AllowedPaths any_depth({resolve_scope_pattern("$PICTURE/**", pictures_)});
  AllowedPaths one_level({resolve_scope_pattern("$PICTURE/*", pictures_)});
  struct Case {
    const char* path;
    bool any_depth;
    bool one_level;
  };
  // Picturesque is refused though its text starts with the Pictures path, so matching is by
  // component, not by prefix. not-there-yet.png is admitted, so a path need not exist. "*" covers
  // one component only, so deep.png fails one_level.
  const Case cases[] = {
      {"Pictures/top.png", true, true},           {"Pictures/a/b/c/deep.png", true, false},
      {"Pictures/not-there-yet.png", true, true}, {"Picturesque/near.png", false, false},
      {"elsewhere/picked.png", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(any_depth.is_allowed(at(c.path)), c.any_depth) << c.path;
    EXPECT_EQ(one_level.is_allowed(at(c.path)), c.one_level) << c.path;
  }
}

TEST_F(AllowedPathsTest, FolderNameIsNoWildcard) {
  folder_.write("Odd [set]*/x.png", "x");
  folder_.write("Odd s/x.png", "x");
  // Unescaped, the glob "Odd [set]*" would match "Odd s"; refusing it shows the brackets and star
  // are taken literally.
  AllowedPaths allowed({resolve_scope_pattern("$PICTURE/**", raw("Odd [set]*"))});
  EXPECT_TRUE(allowed.is_allowed(at("Odd [set]*/x.png")));
  EXPECT_FALSE(allowed.is_allowed(at("Odd s/x.png")));
}

TEST_F(AllowedPathsTest, PickedFileIsAllowedButNotItsSibling) {
  AllowedPaths allowed;
  EXPECT_FALSE(allowed.is_allowed(at("elsewhere/picked.png")));
  allowed.allow_file(at("elsewhere/picked.png"));
  EXPECT_TRUE(allowed.is_allowed(at("elsewhere/picked.png")));
  EXPECT_FALSE(allowed.is_allowed(at("elsewhere/sibling.png")));
  // Allowing a file admits neither its siblings nor its folder.
  EXPECT_FALSE(allowed.is_allowed(at("elsewhere")));
}

TEST_F(AllowedPathsTest, PickedFolderAllowsEverythingBelowIt) {
  AllowedPaths allowed;
  allowed.allow_directory(at("elsewhere/album"));
  EXPECT_TRUE(allowed.is_allowed(at("elsewhere/album/2024/summer/beach.png")));
  EXPECT_TRUE(allowed.is_allowed(at("elsewhere/album")));
  // albumen.png shares the text "album" but is not below the folder.
  EXPECT_FALSE(allowed.is_allowed(at("elsewhere/albumen.png")));
  EXPECT_FALSE(allowed.is_allowed(at("elsewhere/picked.png")));
}

TEST_F(AllowedPathsTest, EntriesAreKeptInTheirResolvedForm) {
  // A Pictures folder that is itself a link, and a folder picked by a link.
  fs::create_directory_symlink(pictures_, raw("PicturesLink"));
  fs::create_directory_symlink(raw("elsewhere/album"), raw("albumLink"));
  // The pattern, the folder and the file are all given through links or "./". The resolved paths
  // below still match, so each entry is stored resolved.
  AllowedPaths allowed({resolve_scope_pattern("$PICTURE/**", raw("PicturesLink"))});
  allowed.allow_directory(raw("albumLink"));
  allowed.allow_file(raw("elsewhere/./picked.png"));

  EXPECT_TRUE(allowed.is_allowed(at("PicturesLink/a/b/c/deep.png")));
  EXPECT_TRUE(allowed.is_allowed(at("albumLink/2024/summer/beach.png")));
  EXPECT_TRUE(allowed.is_allowed(at("elsewhere/picked.png")));
}

TEST_F(AllowedPathsTest, RefusesWhatIsNotAnAbsolutePath) {
  AllowedPaths allowed({"/**"});
  EXPECT_TRUE(allowed.is_allowed(at("elsewhere/picked.png")));
  EXPECT_FALSE(allowed.is_allowed("elsewhere/picked.png"));
  EXPECT_FALSE(allowed.is_allowed(fs::path(std::string("/tmp/x\0y", 8))));
}

}  // namespace
}  // namespace tarnwick::local_assets
