// The desktop explorer against a desktop of the test's own: handlers for
// folders, text files and web links that only write down how they were
// started, chosen as the defaults in the test's own configuration, and no
// session bus (so the file manager's bus call is not there).
#include "shell/gtk/desktop_file_explorer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace tarnwick::shell::gtk {
namespace {

namespace fs = std::filesystem;

fs::path g_root;

fs::path launch_log() { return g_root / "launches.log"; }

void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A handler whose program appends "NAME ARGUMENTS..." to the launch log.
void add_handler(const std::string& name, const std::string& mime_types) {
  const fs::path script = g_root / "bin" / (name + "-handler");
  write_file(script, "#!/bin/sh\necho \"" + name + " $*\" >> '" + launch_log().string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  write_file(g_root / "data" / "applications" / (name + "-handler.desktop"),
             "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + script.string() +
                 " %U\nMimeType=" + mime_types + "\nNoDisplay=true\n");
}

// Everything GLib reads about the desktop is set before its first use.
void build_desktop() {
  char pattern[] = "/tmp/tarnwick-desktop-XXXXXX";
  g_root = mkdtemp(pattern);
  add_handler("folder", "inode/directory;");
  add_handler("text", "text/plain;application/octet-stream;");
  add_handler("web", "x-scheme-handler/https;");
  write_file(g_root / "config" / "mimeapps.list",
             "[Default Applications]\ninode/directory=folder-handler.desktop\n"
             "text/plain=text-handler.desktop\napplication/octet-stream=text-handler.desktop\n"
             "x-scheme-handler/https=web-handler.desktop\n");
  setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_root / "config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (g_root / "config").c_str(), 1);
  setenv("GIO_USE_VFS", "local", 1);
  unsetenv("XDG_CURRENT_DESKTOP");
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnwick-test-bus", 1);
}

class DesktopFileExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::remove(launch_log()); }

  // The handler's line, once its program has run (it is not waited for).
  static std::string next_launch() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream log(launch_log());
      std::string line;
      if (std::getline(log, line)) return line;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "(nothing was started)";
  }

  std::shared_ptr<host::FileExplorer> explorer_ = make_desktop_file_explorer();
};

struct LaunchCase {
  std::string label;
  host::RevealLaunch::Kind kind;
  std::string path;
  std::string started;
};

TEST_F(DesktopFileExplorerTest, StartsTheHandlerTheDesktopChoseForThePath) {
  const fs::path folder = g_root / "My Files";
  write_file(folder / "plan.txt", "a plan\n");
  using Kind = host::RevealLaunch::Kind;
  const LaunchCase cases[] = {
      {"a text file", Kind::open_with_default_handler, (folder / "plan.txt").string(),
       "text " + (folder / "plan.txt").string()},
      {"a folder", Kind::open_with_default_handler, folder.string(),
       "folder " + folder.string()},
      {"a web link", Kind::open_with_default_handler, "https://example.com/a?b=1",
       "web https://example.com/a?b=1"},
      // As if it were a folder: the file manager says itself that it is not there.
      {"a path that names nothing", Kind::open_with_default_handler,
       (g_root / "gone.txt").string(), "folder " + (g_root / "gone.txt").string()},
      {"an empty path", Kind::open_with_default_handler, "", "folder "},
      // Handed over as one argument; no shell reads it.
      {"a path with shell syntax", Kind::open_with_default_handler,
       (g_root / "$(touch run-by-shell); x").string(),
       "folder " + (g_root / "$(touch run-by-shell); x").string()},
      // Without a file manager on the bus, the file's folder is opened.
      {"a file to show selected", Kind::show_file_selected, (folder / "plan.txt").string(),
       "folder " + folder.string()},
  };
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(launch_log());
    EXPECT_EQ(explorer_->launch({c.kind, c.path}), std::nullopt);
    EXPECT_EQ(next_launch(), c.started);
  }
  EXPECT_FALSE(fs::exists(g_root / "run-by-shell"));
  EXPECT_FALSE(fs::exists("run-by-shell"));
}

TEST_F(DesktopFileExplorerTest, SaysSoWhenNoProgramTakesTheLink) {
  EXPECT_EQ(explorer_->launch({host::RevealLaunch::Kind::open_with_default_handler,
                               "gopher://example.com/"}),
            "program not found");
}

}  // namespace
}  // namespace tarnwick::shell::gtk

int main(int argc, char** argv) {
  tarnwick::shell::gtk::build_desktop();
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::filesystem::remove_all(tarnwick::shell::gtk::g_root);
  return status;
}
