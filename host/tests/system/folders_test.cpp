/*
 * Tests how the home folder and the per-application data and cache folders are chosen.
 * choose_home_folder gets a HOME value and a lambda answering for the user database; it must take
 * an absolute HOME, else an absolute database home, else throw, and the lambda records whether it
 * was asked. The app_data_folder tests change real environment variables and restore them through
 * SavedVariable when each test ends.
 */
#include "system/folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarnwick::system {
namespace {

// One parameter row: the HOME value, what the database lookup answers, and the folder expected.
struct HomeCase {
  std::string name;
  std::optional<std::string> home_variable;  // nullopt: unset
  std::optional<std::string> database_home;  // nullopt: no entry
  std::string expected;                      // empty: refused
};

// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const HomeCase& c, std::ostream* out) { *out << c.name; }

class ChooseHomeFolderTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(ChooseHomeFolderTest, TakesHomeThenTheUserDatabaseAndNeverTheRoot) {
  const HomeCase& c = GetParam();
  bool looked_up = false;
  auto database = [&] {
    looked_up = true;
    return c.database_home;
  };
  // nullopt becomes a null pointer, the same answer getenv gives for an unset variable.
  const char* variable = c.home_variable ? c.home_variable->c_str() : nullptr;
  // An empty expected string marks a case that must throw; reaching ADD_FAILURE means a folder was
  // produced anyway.
  if (c.expected.empty()) {
    try {
      choose_home_folder(variable, database, 4321);
      ADD_FAILURE() << "a home folder was made up";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(),
                   "cannot find the home folder: HOME is not set to an absolute path and the "
                   "user database has no home folder for user id 4321");
    }
  } else {
    EXPECT_EQ(choose_home_folder(variable, database, 4321), c.expected);
  }
  // The database (which may ask the network) is asked only when HOME fails.
  EXPECT_EQ(looked_up, !(c.home_variable && c.home_variable->starts_with('/')));
}

// Example: HomeRelative has HOME set to ann, not absolute, so the database's /home/bob is taken
// and looked_up is true; EntryRelative has no HOME and a relative database home, so the call
// throws.
INSTANTIATE_TEST_SUITE_P(
    Homes, ChooseHomeFolderTest,
    ::testing::Values(HomeCase{"HomeSet", "/home/ann", "/home/bob", "/home/ann"},
                      HomeCase{"HomeUnset", std::nullopt, "/home/bob", "/home/bob"},
                      HomeCase{"HomeEmpty", "", "/home/bob", "/home/bob"},
                      HomeCase{"HomeRelative", "ann", "/home/bob", "/home/bob"},
                      HomeCase{"NoEntry", std::nullopt, std::nullopt, ""},
                      HomeCase{"EntryWithoutHome", "", "", ""},
                      HomeCase{"EntryRelative", std::nullopt, "bob", ""}),
    [](const auto& info) { return info.param.name; });

// Restores one environment variable when it leaves scope: the saved value if there was one, else
// unset; name_ is kept as a pointer, so it must outlive the object, which the literals here do.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~SavedVariable() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// With HOME and both XDG variables unset, the folders fall back to the user database's home, under
// .local/share and .cache.
TEST(AppDataFolder, WithoutHomeLiesInTheUserDatabasesHome) {
  const SavedVariable home("HOME");
  const SavedVariable data("XDG_DATA_HOME");
  const SavedVariable cache("XDG_CACHE_HOME");
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr) << "this test needs a user database entry";
  const std::filesystem::path expected_home = entry->pw_dir;
  EXPECT_EQ(app_data_folder("com.local.tarnwick"),
            expected_home / ".local/share/com.local.tarnwick");
  EXPECT_EQ(app_cache_folder("com.local.tarnwick"), expected_home / ".cache/com.local.tarnwick");
}

// An absolute XDG_DATA_HOME is used as the base directly, so the data folder is found with HOME
// unset.
TEST(AppDataFolder, AnAbsoluteXdgFolderNeedsNoHome) {
  const SavedVariable home("HOME");
  const SavedVariable data("XDG_DATA_HOME");
  unsetenv("HOME");
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(app_data_folder("com.local.tarnwick"), "/srv/data/com.local.tarnwick");
}

}  // namespace
}  // namespace tarnwick::system
