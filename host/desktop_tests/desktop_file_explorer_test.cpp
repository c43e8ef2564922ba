// The desktop explorer against a desktop of the test's own: handlers for
// folders, text files and web links that only write down how they were
// started, chosen as the defaults in the test's own configuration, and no
// session bus (so the file manager's bus call is not there) until a test
// starts a bus daemon of its own, with or without a file manager on it.
#include "gtk_shell/desktop_file_explorer.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtk_shell/gobject_ptr.h"

namespace tarnwick::gtk_shell {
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
  // The main loop runs meanwhile, as the window's would: the bus work of a
  // launch completes there.
  static std::string next_launch() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream log(launch_log());
      std::string line;
      if (std::getline(log, line)) return line;
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "(nothing was started)";
  }

  std::shared_ptr<file_manager::FileExplorer> explorer_ = make_desktop_file_explorer();
};

struct LaunchCase {
  std::string label;
  file_manager::RevealLaunch::Kind kind;
  std::string path;
  std::string started;
};

TEST_F(DesktopFileExplorerTest, StartsTheHandlerTheDesktopChoseForThePath) {
  const fs::path folder = g_root / "My Files";
  write_file(folder / "plan.txt", "a plan\n");
  using Kind = file_manager::RevealLaunch::Kind;
  const LaunchCase cases[] = {
      {"a text file", Kind::open_with_default_handler, (folder / "plan.txt").string(),
       "text " + (folder / "plan.txt").string()},
      {"a folder", Kind::open_with_default_handler, folder.string(), "folder " + folder.string()},
      {"a web link", Kind::open_with_default_handler, "https://example.com/a?b=1",
       "web https://example.com/a?b=1"},
      // As if it were a folder: the file manager says itself that it is not there.
      {"a path that names nothing", Kind::open_with_default_handler, (g_root / "gone.txt").string(),
       "folder " + (g_root / "gone.txt").string()},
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
    EXPECT_NO_THROW(explorer_->launch({c.kind, c.path}));
    EXPECT_EQ(next_launch(), c.started);
  }
  EXPECT_FALSE(fs::exists(g_root / "run-by-shell"));
  EXPECT_FALSE(fs::exists("run-by-shell"));
}

TEST_F(DesktopFileExplorerTest, SaysSoWhenNoProgramTakesTheLink) {
  try {
    explorer_->launch(
        {file_manager::RevealLaunch::Kind::open_with_default_handler, "gopher://example.com/"});
    ADD_FAILURE() << "the launch did not fail";
  } catch (const file_manager::LaunchError& error) {
    EXPECT_STREQ(error.what(), "program not found");
  }
}

// What the code under test writes on standard error meanwhile.
class CapturedStandardError {
 public:
  CapturedStandardError() : saved_(std::cerr.rdbuf(captured_.rdbuf())) {}
  ~CapturedStandardError() { std::cerr.rdbuf(saved_); }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;
  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* saved_;
};

// The path comes from the page: a line break in it must not start a line
// that looks like the host's own.
TEST_F(DesktopFileExplorerTest, APathCannotForgeALineOnStandardError) {
  const fs::path folder = g_root / "forged";
  fs::create_directories(folder);
  const std::string path = (folder / "plan.txt\ntarnwick: a forged line").string();
  CapturedStandardError captured;
  EXPECT_NO_THROW(explorer_->launch({file_manager::RevealLaunch::Kind::show_file_selected, path}));
  EXPECT_EQ(next_launch(), "folder " + folder.string());

  const std::string text = captured.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("tarnwick: the file manager did not show " + (folder / "plan.txt").string() +
                      "\\u000atarnwick: a forged line: "),
            std::string::npos)
      << text;
}

// A session bus daemon of the test's own, with no service it could start.
class PrivateBus {
 public:
  PrivateBus() {
    const fs::path config = g_root / "bus.conf";
    socket_ = g_root / "bus";
    write_file(config,
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path=" +
                   socket_.string() +
                   "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>\n");
    daemon_ = fork();
    if (daemon_ == 0) {
      // Its complaints (it may not raise its descriptor limit) are not the test's.
      const int log = open((g_root / "bus.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (log >= 0) dup2(log, STDERR_FILENO);
      execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nosyslog",
             ("--config-file=" + config.string()).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(socket_) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    address_ = "unix:path=" + socket_.string();
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  ~PrivateBus() {
    kill(daemon_, SIGCONT);
    kill(daemon_, SIGTERM);
    waitpid(daemon_, nullptr, 0);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool running() const { return daemon_ > 0 && fs::exists(socket_); }
  const std::string& address() const { return address_; }
  void pause() { kill(daemon_, SIGSTOP); }
  void resume() { kill(daemon_, SIGCONT); }

 private:
  fs::path socket_;
  std::string address_;
  pid_t daemon_ = -1;
};

// A file manager on the bus that writes down the items it was asked to show.
class RecordingFileManager {
 public:
  explicit RecordingFileManager(const std::string& address) {
    connection_ = adopt_object(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    if (!connection_) return;
    g_dbus_connection_set_exit_on_close(connection_.get(), FALSE);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
        "</interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(connection_.get(), "/org/freedesktop/FileManager1",
                                      node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    owned_ = reply != nullptr;
  }

  bool on_the_bus() const { return owned_; }
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer self) {
    GVariantIter* uris = nullptr;
    const gchar* startup = nullptr;
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    const gchar* uri = nullptr;
    while (g_variant_iter_loop(uris, "&s", &uri)) {
      static_cast<RecordingFileManager*>(self)->shown_.emplace_back(uri);
    }
    g_variant_iter_free(uris);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  GObjectPtr<GDBusConnection> connection_;
  bool owned_ = false;
  std::vector<std::string> shown_;
};

class DesktopFileExplorerOnABusTest : public DesktopFileExplorerTest {
 protected:
  void TearDown() override {
    // The bus goes with the test; GLib's shared connection must not take
    // the process with it.
    if (auto shared = adopt_object(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))) {
      g_dbus_connection_set_exit_on_close(shared.get(), FALSE);
    }
  }

  // Runs the main loop until the file manager was asked or something was launched.
  static void settle(const RecordingFileManager& manager) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (manager.shown().empty() && !fs::exists(launch_log()) &&
           std::chrono::steady_clock::now() < deadline) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  PrivateBus bus_;
};

TEST_F(DesktopFileExplorerOnABusTest, AFileManagerOnTheBusShowsTheFile) {
  ASSERT_TRUE(bus_.running());
  RecordingFileManager manager(bus_.address());
  ASSERT_TRUE(manager.on_the_bus());
  const fs::path file = g_root / "shown" / "plan.txt";
  write_file(file, "a plan\n");

  EXPECT_NO_THROW(
      explorer_->launch({file_manager::RevealLaunch::Kind::show_file_selected, file.string()}));
  settle(manager);
  EXPECT_EQ(manager.shown(), std::vector<std::string>{"file://" + file.string()});
  EXPECT_FALSE(fs::exists(launch_log()));
}

TEST_F(DesktopFileExplorerOnABusTest, WithoutAFileManagerOnTheBusItsFolderIsOpened) {
  ASSERT_TRUE(bus_.running());
  const fs::path file = g_root / "unshown" / "plan.txt";
  write_file(file, "a plan\n");
  EXPECT_NO_THROW(
      explorer_->launch({file_manager::RevealLaunch::Kind::show_file_selected, file.string()}));
  EXPECT_EQ(next_launch(), "folder " + file.parent_path().string());
}

// The launch returns while the bus cannot answer, and the file manager
// still gets the call once it can: nothing waited for the bus, and no
// time-out took its silence for a missing file manager.
TEST_F(DesktopFileExplorerOnABusTest, DoesNotWaitForABusThatIsSlowToAnswer) {
  ASSERT_TRUE(bus_.running());
  RecordingFileManager manager(bus_.address());
  ASSERT_TRUE(manager.on_the_bus());
  // Connected beforehand, so that only the questions asked about the file
  // manager, not the connection itself, meet the silent bus.
  GObjectPtr<GDBusConnection> shared =
      adopt_object(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  ASSERT_TRUE(shared);
  const fs::path file = g_root / "later" / "plan.txt";
  write_file(file, "a plan\n");

  bus_.pause();
  EXPECT_NO_THROW(
      explorer_->launch({file_manager::RevealLaunch::Kind::show_file_selected, file.string()}));
  const bool launched_while_paused = fs::exists(launch_log());
  bus_.resume();
  settle(manager);
  EXPECT_FALSE(launched_while_paused);
  EXPECT_EQ(manager.shown(), std::vector<std::string>{"file://" + file.string()});
  EXPECT_FALSE(fs::exists(launch_log()));
}

}  // namespace
}  // namespace tarnwick::gtk_shell

int main(int argc, char** argv) {
  tarnwick::gtk_shell::build_desktop();
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::filesystem::remove_all(tarnwick::gtk_shell::g_root);
  return status;
}
