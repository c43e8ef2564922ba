/*
 * Tests PageRestarts, which decides what the window does each time the page dies. Each run replays
 * deaths at offsets from a fixed start, plus user reloads, against a fresh PageRestarts: a first
 * death loads the start page, a second within 60 seconds of the previous one shows the stopped
 * notice, any death after that does nothing, and a user reload starts the count over.
 */
#include "web_page/page_restarts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::web_page {
namespace {

using std::chrono::seconds;

// One step of a run: a death so many seconds after the run's start, or the
// user's reload, and what the window does after a death.
struct Step {
  // Seconds after the run's start; unused for a user reload.
  int at_second;
  bool user_reload;
  AfterDeath expected;
};

// Names for user_reload so each step reads as a death or a reload.
constexpr bool kReload = true;
constexpr bool kDeath = false;

struct Case {
  std::string label;
  std::vector<Step> steps;
};

TEST(PageRestarts, LoadsThePageAgainUntilItDiesAgainWithinAMinuteOfThat) {
  const Case cases[] = {
      {"one death", {{5, kDeath, AfterDeath::load_start_page}}},
      {"a second death soon after the reload",
       {{5, kDeath, AfterDeath::load_start_page}, {7, kDeath, AfterDeath::show_stopped_notice}}},
      {"a second death just inside the minute",
       {{0, kDeath, AfterDeath::load_start_page}, {59, kDeath, AfterDeath::show_stopped_notice}}},
      {"a second death a minute after the reload",
       {{0, kDeath, AfterDeath::load_start_page}, {60, kDeath, AfterDeath::load_start_page}}},
      {"deaths far apart",
       {{0, kDeath, AfterDeath::load_start_page},
        {100, kDeath, AfterDeath::load_start_page},
        {200, kDeath, AfterDeath::load_start_page}}},
      {"the notice's own death",
       {{0, kDeath, AfterDeath::load_start_page},
        {1, kDeath, AfterDeath::show_stopped_notice},
        {2, kDeath, AfterDeath::nothing},
        {500, kDeath, AfterDeath::nothing}}},
      {"the user's reload after the notice starts afresh",
       {{0, kDeath, AfterDeath::load_start_page},
        {1, kDeath, AfterDeath::show_stopped_notice},
        {3, kReload, AfterDeath::nothing},
        {4, kDeath, AfterDeath::load_start_page},
        {5, kDeath, AfterDeath::show_stopped_notice}}},
  };
  for (const Case& run : cases) {
    PageRestarts restarts;
    // Steps are offsets from this fixed point, so the run does not depend on the real clock; 59
    // seconds after a death still shows the notice, while 60 loads the page again.
    const PageRestarts::Clock::time_point start{seconds(1000)};
    for (std::size_t i = 0; i < run.steps.size(); ++i) {
      const Step& step = run.steps[i];
      // A reload gives no answer to check, so its expected value is ignored.
      if (step.user_reload) {
        restarts.on_user_reload();
        continue;
      }
      EXPECT_EQ(restarts.on_death(start + seconds(step.at_second)), step.expected)
          << run.label << ", step " << i;
    }
  }
}

}  // namespace
}  // namespace tarnwick::web_page
