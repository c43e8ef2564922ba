/*
 * Drives host_main with a HostVariant whose dialog and file-manager backends do nothing and whose
 * run callback replaces the shell, so each test sees what start-up hands over or how it ends. The
 * first test checks the context and builder given to run and that host_main returns run's result.
 * The death tests inject a throwing build_context or run, a thread-spawn limit, or an unknown user
 * without HOME, and expect exit code 101 with the matching line on stderr.
 * start_through_the_process_entry sends the same start-up through process_entry, the way main
 * enters.
 */
#include "startup/host_main.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "context/grant.h"
#include "startup/process_entry.h"
#include "system/thread_spawn.h"

namespace tarnwick::startup {
namespace {

// Dialog backend that never opens anything: pick answers with no selection and ask answers no, so
// no test waits on a user.
class NoDialogs final : public bridges::dialog::DialogBackend {
 public:
  std::optional<std::vector<std::string>> pick(const bridges::dialog::OpenDialogOptions&) override {
    return std::nullopt;
  }
  bool ask(const std::string&) override { return false; }
};

// File explorer whose launch does nothing, so launching a reveal has no effect outside the test.
class NoExplorer final : public file_manager::FileExplorer {
 public:
  void launch(const file_manager::RevealLaunch&) override {}
};

// Shared variant for every test: both backends inert and a pictures folder under a path not
// expected to exist, so start-up does not touch a real user folder.
HostVariant test_variant() {
  HostVariant variant;
  variant.dialogs = std::make_shared<NoDialogs>();
  variant.explorer = std::make_shared<NoExplorer>();
  variant.pictures_folder = "/nonexistent/Pictures";
  return variant;
}

TEST(HostMainTest, HandsTheShellTheContextTheBridgesInOrderAndTheHandler) {
  HostVariant variant = test_variant();
  // Every check runs inside run, so it sees the context and builder as host_main hands them over;
  // the 7 returned at the end must come back out of host_main unchanged.
  variant.run = [](context::AppContext app_context, AppBuilder builder) {
    EXPECT_EQ(builder.bridges.names(), (std::vector<std::string_view>{"sql", "dialog", "fs"}));
    EXPECT_EQ(builder.invoke_key.size(), 32u);
    EXPECT_EQ(app_context.configuration.identifier, "com.local.tarnwick");
    EXPECT_EQ(app_context.access_authority.allowed_commands(),
              context::build_resolved_grant().allowed_commands);
    EXPECT_EQ(app_context.access_authority.catalogue().size(), 13u);
    EXPECT_TRUE(app_context.assets.has_value());
    EXPECT_TRUE(app_context.default_window_icon.has_value());

    // The handler in the builder can be called before any window exists; under the inert backends
    // a request named reveal answers false.
    commands::CommandRequest request;
    request.name = "reveal";
    EXPECT_FALSE(builder.command_handler(request));
    // Tells the bridges the application is exiting before run returns;
    // start_through_the_process_entry below does the same.
    builder.bridges.notify_exit();
    return 7;
  };
  EXPECT_EQ(host_main(std::move(variant)), 7);
}

TEST(HostMainDeathTest, AFailingContextEndsTheProcessWith101BeforeAnyWindow) {
  HostVariant variant = test_variant();
  // build_context throws, so start-up must end with 101 and print both the injected message and
  // the line about the generated context; run calling ADD_FAILURE shows that no shell was built.
  variant.build_context = [](context::AppContext&, const assets::PageAssets&) {
    throw std::runtime_error("injected failure");
  };
  variant.run = [](context::AppContext, AppBuilder) -> int {
    ADD_FAILURE() << "the shell must not be built";
    return 0;
  };
  // (.|\n)* lets other output, across several lines, sit between the injected message and the
  // start-up line.
  EXPECT_EXIT((void)host_main(std::move(variant)), ::testing::ExitedWithCode(101),
              "injected failure(.|\n)*generated application context failed during its creation");
}

TEST(HostMainDeathTest, AFailureWhileRunningTheApplicationEndsWith101) {
  HostVariant variant = test_variant();
  // A throw from run itself must become exit 101, with its message after the fixed prefix.
  variant.run = [](context::AppContext, AppBuilder) -> int {
    throw std::runtime_error("no display");
  };
  EXPECT_EXIT((void)host_main(std::move(variant)), ::testing::ExitedWithCode(101),
              "error while running tarnwick application: no display");
}

// Runs host_main inside process_entry with argv holding the program name and a terminating null,
// as main would; run only notifies exit and returns 0, so any other status comes from start-up
// itself.
int start_through_the_process_entry() {
  char name[] = "tarnwick";
  char* argv[] = {name, nullptr};
  return process_entry(1, argv, [] {
    HostVariant variant = test_variant();
    variant.run = [](context::AppContext, AppBuilder builder) {
      builder.bridges.notify_exit();
      return 0;
    };
    return host_main(std::move(variant));
  });
}

// Start-up starts, in order, the SQL bridge's two workers, the dialog
// bridge's two and the context's thread; whichever the system refuses ends
// the process with 101 and a line that names it (the context's thread by
// the stack it asks for).
TEST(HostMainDeathTest, AThreadThatCannotStartEndsWith101AndIsNamed) {
  // Each case lets the given number of threads start before spawning fails: counts 0 and 1 fail
  // the SQL bridge's workers, 2 and 3 the dialog bridge's, and 4 the context's thread.
  const std::pair<std::size_t, std::string> cases[] = {
      {0, "thread 'main' failed: failed to spawn the sql bridge's worker thread"},
      {1, "thread 'main' failed: failed to spawn the sql bridge's worker thread"},
      {2, "thread 'main' failed: failed to spawn the dialog bridge's worker thread"},
      {3, "thread 'main' failed: failed to spawn the dialog bridge's worker thread"},
      {4, "unable to create thread with 8MiB stack"},
  };
  // The anchored pattern demands exactly one line: the message, then the system's text for the
  // refused spawn, with nothing else on stderr.
  for (const auto& [started, line] : cases) {
    SCOPED_TRACE(started);
    // The spawn limit is set inside the death test's child, so it never reaches the process
    // running the other tests.
    EXPECT_EXIT(
        {
          system::limit_thread_spawns_for_testing(started);
          std::exit(start_through_the_process_entry());
        },
        ::testing::ExitedWithCode(101), "^" + line + ": Resource temporarily unavailable\n$");
  }
}

// A user id that the user database does not know, and no HOME: there is no
// folder to keep the data in, and start-up says so instead of using "/".
TEST(HostMainDeathTest, WithoutAnyHomeFolderStartUpEndsWith101) {
  // An id chosen to lack a user database entry; the second skip covers machines where it has one.
  constexpr uid_t kUnknownUser = 2147480001;
  // Only root may switch to an arbitrary user id, and the switch happens in the death test's
  // child.
  if (getuid() != 0) GTEST_SKIP() << "needs root to take a user id without a database entry";
  if (getpwuid(kUnknownUser) != nullptr) GTEST_SKIP() << "the user id is known here";
  // HOME and XDG_DATA_HOME are cleared and the id switched in the child; a refused setuid exits 3,
  // which cannot pass as the expected 101.
  EXPECT_EXIT(
      {
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        if (setuid(kUnknownUser) != 0) std::exit(3);
        std::exit(start_through_the_process_entry());
      },
      ::testing::ExitedWithCode(101),
      "^thread 'main' failed: cannot find the home folder: HOME is not set to an absolute path "
      "and the user database has no home folder for user id 2147480001\n$");
}

}  // namespace
}  // namespace tarnwick::startup
