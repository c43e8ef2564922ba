// The build-time packer, run as the build runs it, over small stand-ins for
// the interface's output folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tarnwick::asset_packer {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// The packer is built beside this test binary, in host/tools/.
fs::path packer_path() {
  // read_symlink on /proc/self/exe gives the running binary's own path on Linux, and it throws if
  // that cannot be read.
  return fs::read_symlink("/proc/self/exe").parent_path() / "tools" / "tarnwick-asset-packer";
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// status is the packer's exit code, or -1 when it did not exit normally. table is empty when no
// table file exists.
struct PackRun {
  int status;
  std::string errors;
  std::string table;
};

class AssetPackerTest : public ::testing::Test {
 protected:
  // Each test gets a root named after the test, cleared first so that files left by an earlier run
  // cannot mix into this one.
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) /
            ("asset_packer_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Each key must start with '/', which substr(1) drops so the key joins dist as a relative path.
  // For example, "/assets/index-b2.js" becomes root_/good/assets/index-b2.js. With no files, dist
  // is never created.
  PackRun pack(const Files& files, const std::string& name) {
    fs::path dist = root_ / name;
    for (const auto& [key, content] : files) {
      fs::path path = dist / key.substr(1);
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << content;
    }
    fs::path table = root_ / (name + ".cpp");
    fs::path errors = root_ / (name + ".err");
    // The paths are wrapped in single quotes so that spaces in the temporary folder survive the
    // shell. stderr goes to name.err.
    std::string command = "'" + packer_path().string() + "' '" + dist.string() + "' '" +
                          table.string() + "' 2>'" + errors.string() + "'";
    int status = std::system(command.c_str());
    // WEXITSTATUS is read only after WIFEXITED; a packer killed by a signal reports -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(errors),
            fs::exists(table) ? read_text(table) : ""};
  }

  fs::path root_;
};

// The smallest well-formed output: one page, one script, one style sheet and font files. std::map
// keeps the keys sorted.
const Files kGoodDist = {
    {"/index.html", "<!doctype html>"},   {"/assets/index-a1.css", "body{}"},
    {"/assets/index-b2.js", "abc"},       {"/assets/primeicons-c3.woff2", "wOF2"},
    {"/assets/primeicons-d4.eot", "eot"},
};

TEST_F(AssetPackerTest, WritesTheTableInKeyOrderWithTheScriptsHash) {
  const PackRun run = pack(kGoodDist, "good");
  ASSERT_EQ(run.status, 0) << run.errors;
  // SHA-256 of "abc", the script's bytes.
  EXPECT_NE(run.table.find("{CspHashKind::script, \"'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/"
                           "YfIAFa0='\"}"),
            std::string::npos);
  // kGoodDist iterates in sorted key order, so each key's entry must appear after the one before
  // it. Starting at 0 also requires the first entry to lie past the table's first byte.
  std::size_t last = 0;
  for (const auto& [key, content] : kGoodDist) {
    std::size_t at = run.table.find("{\"" + key + "\", {kAssetBytes");
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }
}

struct ShapeCase {
  std::string name;
  Files added;
  std::vector<std::string> removed;
  std::string message;
};

// Each case edits its own copy of kGoodDist and packs under its own name, so the dist folders and
// outputs of the cases don't collide inside root_.
TEST_F(AssetPackerTest, FailsWithAMessageWhenTheFolderHasAnotherShape) {
  const std::vector<ShapeCase> cases = {
      {"two_scripts", {{"/assets/vendor.js", "x"}}, {}, "expected exactly one script (.js) in "},
      {"no_style_sheet",
       {},
       {"/assets/index-a1.css"},
       "expected exactly one style sheet (.css) in "},
      {"page_moved",
       {{"/assets/index.html", "x"}},
       {"/index.html"},
       "expected exactly one page, /index.html, in "},
      {"second_page", {{"/about.html", "x"}}, {}, "expected exactly one page, /index.html, in "},
      {"split_chunk", {{"/assets/logo.png", "x"}}, {}, "unexpected file /assets/logo.png in "},
  };
  for (const ShapeCase& c : cases) {
    Files files = kGoodDist;
    for (const auto& [key, content] : c.added) files[key] = content;
    for (const std::string& key : c.removed) files.erase(key);
    const PackRun run = pack(files, c.name);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.errors.find("tarnwick-asset-packer: " + c.message), std::string::npos)
        << c.name << ": " << run.errors;
    // Empty means the packer wrote no table file, or an empty one, when it failed.
    EXPECT_EQ(run.table, "") << c.name;
  }
}

// Packing an empty Files map never creates the dist folder.
TEST_F(AssetPackerTest, FailsWhenTheInterfaceWasNotBuilt) {
  const PackRun run = pack({}, "missing");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("interface output folder"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("not found"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace tarnwick::asset_packer
