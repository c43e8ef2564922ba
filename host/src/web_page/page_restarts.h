// What the window does when its page's web process dies (killed, crashed, or
// out of memory): it loads the page again, unless that keeps happening.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::web_page {

// A page that dies again this soon after it was loaded again is taken to be
// in a crash loop, and is left stopped.
inline constexpr std::chrono::seconds kCrashLoopWindow{60};

enum class AfterDeath {
  // Load the page's start address again: the library, as at start.
  load_start_page,
  // Show stopped_page_html() in its place.
  show_stopped_notice,
  // Leave the window as it is: the notice itself, or what replaced it, died.
  nothing,
};

// Main thread. The watch's memory of the deaths of one window's page.
class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;

  // The page's web process died at now.
  [[nodiscard]] AfterDeath on_death(Clock::time_point now);
  // The user loaded the page again (F5 on the notice, say): a death after
  // this is treated as one after the program's start.
  void on_user_reload();

 private:
  std::optional<Clock::time_point> last_restart_;
  bool stopped_ = false;
};

// The notice shown in place of a page that stopped: a page of its own, with
// no script, that says what happened and how to load the page again.
[[nodiscard]] std::string_view stopped_page_html();

}  // namespace tarnwick::web_page
