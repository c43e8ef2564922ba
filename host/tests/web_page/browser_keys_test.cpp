#include "web_page/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::web_page {
namespace {

struct Case {
  std::string label;
  KeyChord chord;
  BrowserAction expected;
};

constexpr bool kCtrl = true;
constexpr bool kAlt = true;
constexpr bool kShift = true;

TEST(BrowserKeys, BindsTheBrowsersKeysWithExactlyTheirModifiers) {
  const Case cases[] = {
      {"F5", {Key::kF5}, BrowserAction::kReload},
      {"Ctrl+R", {Key::kLetterR, kCtrl}, BrowserAction::kReload},
      {"Refresh key", {Key::kBrowserRefresh}, BrowserAction::kReload},
      {"Ctrl+F5", {Key::kF5, kCtrl}, BrowserAction::kReloadBypassingCache},
      {"Shift+F5", {Key::kF5, false, false, kShift}, BrowserAction::kReloadBypassingCache},
      {"Ctrl+Shift+R", {Key::kLetterR, kCtrl, false, kShift}, BrowserAction::kReloadBypassingCache},
      {"Ctrl+F", {Key::kLetterF, kCtrl}, BrowserAction::kFind},
      {"F3", {Key::kF3}, BrowserAction::kFindNext},
      {"Ctrl+G", {Key::kLetterG, kCtrl}, BrowserAction::kFindNext},
      {"Shift+F3", {Key::kF3, false, false, kShift}, BrowserAction::kFindPrevious},
      {"Ctrl+Shift+G", {Key::kLetterG, kCtrl, false, kShift}, BrowserAction::kFindPrevious},
      {"Ctrl+P", {Key::kLetterP, kCtrl}, BrowserAction::kPrint},
      {"Alt+Left", {Key::kLeft, false, kAlt}, BrowserAction::kBack},
      {"Back key", {Key::kBrowserBack}, BrowserAction::kBack},
      {"Alt+Right", {Key::kRight, false, kAlt}, BrowserAction::kForward},
      {"Forward key", {Key::kBrowserForward}, BrowserAction::kForward},
      // Typing and moving the caret stay the page's.
      {"R", {Key::kLetterR}, BrowserAction::kNone},
      {"Shift+F", {Key::kLetterF, false, false, kShift}, BrowserAction::kNone},
      {"Left", {Key::kLeft}, BrowserAction::kNone},
      {"Shift+Left", {Key::kLeft, false, false, kShift}, BrowserAction::kNone},
      {"Ctrl+Left", {Key::kLeft, kCtrl}, BrowserAction::kNone},
      {"Ctrl+A", {Key::kOther, kCtrl}, BrowserAction::kNone},
      // Extra modifiers make another chord.
      {"Ctrl+Alt+F", {Key::kLetterF, kCtrl, kAlt}, BrowserAction::kNone},
      {"Ctrl+Shift+P", {Key::kLetterP, kCtrl, false, kShift}, BrowserAction::kNone},
      {"Alt+Shift+Left", {Key::kLeft, false, kAlt, kShift}, BrowserAction::kNone},
      {"Ctrl+Shift+F5", {Key::kF5, kCtrl, false, kShift}, BrowserAction::kNone},
      {"Alt+F5", {Key::kF5, false, kAlt}, BrowserAction::kNone},
      {"Ctrl+F3", {Key::kF3, kCtrl}, BrowserAction::kNone},
      {"Ctrl+Refresh key", {Key::kBrowserRefresh, kCtrl}, BrowserAction::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browser_action_for(c.chord), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick::web_page
