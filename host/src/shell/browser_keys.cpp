/*
 * Maps a key and its modifier flags to a browser action. It first folds the Control, Shift and Alt
 * flags into one modifier class, then switches on the key. Each case accepts only exact classes,
 * so a chord with an extra modifier yields no action.
 */
#include "shell/browser_keys.h"

namespace tarnwick::shell {

namespace {

enum class Modifiers { kNone, kControl, kShift, kControlShift, kAlt, kOther };

Modifiers modifiers_of(const KeyChord& chord) {
  // Alt outranks the other flags: Alt together with Control or Shift becomes kOther, which no case
  // accepts. Example: Ctrl+Alt+R gives kOther, so browser_action_for returns kNone rather than a
  // reload.
  if (chord.alt) return chord.control || chord.shift ? Modifiers::kOther : Modifiers::kAlt;
  if (chord.control) return chord.shift ? Modifiers::kControlShift : Modifiers::kControl;
  return chord.shift ? Modifiers::kShift : Modifiers::kNone;
}

}  // namespace

BrowserAction browser_action_for(const KeyChord& chord) {
  const Modifiers modifiers = modifiers_of(chord);
  switch (chord.key) {
    case Key::kF5:
      if (modifiers == Modifiers::kNone) return BrowserAction::kReload;
      // F5 with exactly one of Control or Shift bypasses the cache. Ctrl+Shift+F5 is
      // kControlShift, so it reaches the kNone below.
      if (modifiers == Modifiers::kControl || modifiers == Modifiers::kShift) {
        return BrowserAction::kReloadBypassingCache;
      }
      return BrowserAction::kNone;
    case Key::kBrowserRefresh:
      return modifiers == Modifiers::kNone ? BrowserAction::kReload : BrowserAction::kNone;
    case Key::kLetterR:
      if (modifiers == Modifiers::kControl) return BrowserAction::kReload;
      if (modifiers == Modifiers::kControlShift) return BrowserAction::kReloadBypassingCache;
      return BrowserAction::kNone;
    case Key::kLetterF:
      return modifiers == Modifiers::kControl ? BrowserAction::kFind : BrowserAction::kNone;
    case Key::kF3:
      if (modifiers == Modifiers::kNone) return BrowserAction::kFindNext;
      if (modifiers == Modifiers::kShift) return BrowserAction::kFindPrevious;
      return BrowserAction::kNone;
    case Key::kLetterG:
      if (modifiers == Modifiers::kControl) return BrowserAction::kFindNext;
      if (modifiers == Modifiers::kControlShift) return BrowserAction::kFindPrevious;
      return BrowserAction::kNone;
    case Key::kLetterP:
      return modifiers == Modifiers::kControl ? BrowserAction::kPrint : BrowserAction::kNone;
    case Key::kLeft:
      return modifiers == Modifiers::kAlt ? BrowserAction::kBack : BrowserAction::kNone;
    case Key::kRight:
      return modifiers == Modifiers::kAlt ? BrowserAction::kForward : BrowserAction::kNone;
    case Key::kBrowserBack:
      return modifiers == Modifiers::kNone ? BrowserAction::kBack : BrowserAction::kNone;
    case Key::kBrowserForward:
      return modifiers == Modifiers::kNone ? BrowserAction::kForward : BrowserAction::kNone;
    case Key::kOther:
      return BrowserAction::kNone;
  }
  // Reached only for a key value outside the listed enumerators, since every case returns.
  return BrowserAction::kNone;
}

}  // namespace tarnwick::shell
