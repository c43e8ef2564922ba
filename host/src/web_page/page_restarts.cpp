/*
 * Tracks one window's page deaths to tell a single crash, which gets a reload, from a crash loop,
 * which gets the stopped notice.
 */
#include "web_page/page_restarts.h"

namespace tarnwick::web_page {

AfterDeath PageRestarts::on_death(Clock::time_point now) {
  if (stopped_) return AfterDeath::nothing;
  // The window counts from the last restart, not from the first death. Deaths at 0 s and 90 s both
  // reload, but a third at 120 s falls within 60 s of 90 and stops the page. Later deaths do
  // nothing until on_user_reload.
  if (last_restart_ && now - *last_restart_ < kCrashLoopWindow) {
    stopped_ = true;
    last_restart_.reset();
    return AfterDeath::show_stopped_notice;
  }
  last_restart_ = now;
  return AfterDeath::load_start_page;
}

void PageRestarts::on_user_reload() {
  stopped_ = false;
  last_restart_.reset();
}

std::string_view stopped_page_html() {
  return R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Tarnwick</title>
<style>
  html { color-scheme: light dark; }
  body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
         font: 16px/1.5 system-ui, sans-serif; }
  main { max-width: 32em; padding: 2em; }
  h1 { font-size: 1.4em; margin: 0 0 0.5em; }
  p { margin: 0.5em 0; }
  kbd { font: inherit; font-weight: 600; }
</style>
</head>
<body>
<main role="alert">
<h1>The page stopped.</h1>
<p>It stopped again soon after it was loaded again, so it was not loaded a third time. Everything that was saved is kept.</p>
<p>Press <kbd>F5</kbd> or <kbd>Ctrl+R</kbd> to load it again.</p>
</main>
</body>
</html>
)html";
}

}  // namespace tarnwick::web_page
