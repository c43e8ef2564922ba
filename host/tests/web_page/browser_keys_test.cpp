/*
 * Checks browser_action_for, which maps a key chord to a browser action. Each case gives a key
 * with its Ctrl, Alt and Shift flags, and the table shows that a chord matches only when its
 * modifiers are exactly those listed; an extra modifier, or a plain key used for typing or moving
 * the caret, answers none.
 */
#include "web_page/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::web_page {
namespace {

// label is printed beside a failing case so it can be found in the table.
struct Case {
  std::string label;
  KeyChord chord;
  BrowserAction expected;
};

// Named true values so the positional Ctrl, Alt and Shift slots in each chord read as what they
// set; false in a slot means that modifier is up.
constexpr bool kCtrl = true;
constexpr bool kAlt = true;
constexpr bool kShift = true;

TEST(BrowserKeys, BindsTheBrowsersKeysWithExactlyTheirModifiers) {
  // Example: Shift+F5 is {f5, false, false, true} and reloads bypassing the cache, while
  // Ctrl+Shift+F5 adds Ctrl and so matches no action.
  const Case cases[] = {
      {"F5", {Key::f5}, BrowserAction::reload},
      {"Ctrl+R", {Key::letter_r, kCtrl}, BrowserAction::reload},
      {"Refresh key", {Key::browser_refresh}, BrowserAction::reload},
      {"Ctrl+F5", {Key::f5, kCtrl}, BrowserAction::reload_bypassing_cache},
      {"Shift+F5", {Key::f5, false, false, kShift}, BrowserAction::reload_bypassing_cache},
      {"Ctrl+Shift+R",
       {Key::letter_r, kCtrl, false, kShift},
       BrowserAction::reload_bypassing_cache},
      {"Ctrl+F", {Key::letter_f, kCtrl}, BrowserAction::find},
      {"F3", {Key::f3}, BrowserAction::find_next},
      {"Ctrl+G", {Key::letter_g, kCtrl}, BrowserAction::find_next},
      {"Shift+F3", {Key::f3, false, false, kShift}, BrowserAction::find_previous},
      {"Ctrl+Shift+G", {Key::letter_g, kCtrl, false, kShift}, BrowserAction::find_previous},
      {"Ctrl+P", {Key::letter_p, kCtrl}, BrowserAction::print},
      {"Alt+Left", {Key::left, false, kAlt}, BrowserAction::back},
      {"Back key", {Key::browser_back}, BrowserAction::back},
      {"Alt+Right", {Key::right, false, kAlt}, BrowserAction::forward},
      {"Forward key", {Key::browser_forward}, BrowserAction::forward},
      // Typing and moving the caret stay the page's.
      {"R", {Key::letter_r}, BrowserAction::none},
      {"Shift+F", {Key::letter_f, false, false, kShift}, BrowserAction::none},
      {"Left", {Key::left}, BrowserAction::none},
      {"Shift+Left", {Key::left, false, false, kShift}, BrowserAction::none},
      {"Ctrl+Left", {Key::left, kCtrl}, BrowserAction::none},
      {"Ctrl+A", {Key::other, kCtrl}, BrowserAction::none},
      // Extra modifiers make another chord.
      {"Ctrl+Alt+F", {Key::letter_f, kCtrl, kAlt}, BrowserAction::none},
      {"Ctrl+Shift+P", {Key::letter_p, kCtrl, false, kShift}, BrowserAction::none},
      {"Alt+Shift+Left", {Key::left, false, kAlt, kShift}, BrowserAction::none},
      {"Ctrl+Shift+F5", {Key::f5, kCtrl, false, kShift}, BrowserAction::none},
      {"Alt+F5", {Key::f5, false, kAlt}, BrowserAction::none},
      {"Ctrl+F3", {Key::f3, kCtrl}, BrowserAction::none},
      {"Ctrl+Refresh key", {Key::browser_refresh, kCtrl}, BrowserAction::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browser_action_for(c.chord), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick::web_page
