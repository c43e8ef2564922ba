#include "web_page/browser_keys.h"

#include <array>

namespace tarnwick::web_page {

namespace {

enum class Modifiers { kNone, kControl, kShift, kControlShift, kAlt, kOther };

Modifiers modifiers_of(const KeyChord& chord) {
  if (chord.alt) return chord.control || chord.shift ? Modifiers::kOther : Modifiers::kAlt;
  if (chord.control) return chord.shift ? Modifiers::kControlShift : Modifiers::kControl;
  return chord.shift ? Modifiers::kShift : Modifiers::kNone;
}

struct Binding {
  Key key;
  Modifiers modifiers;
  BrowserAction action;
};

constexpr std::array kBindings{
    Binding{Key::kF5, Modifiers::kNone, BrowserAction::kReload},
    Binding{Key::kBrowserRefresh, Modifiers::kNone, BrowserAction::kReload},
    Binding{Key::kLetterR, Modifiers::kControl, BrowserAction::kReload},
    Binding{Key::kF5, Modifiers::kControl, BrowserAction::kReloadBypassingCache},
    Binding{Key::kF5, Modifiers::kShift, BrowserAction::kReloadBypassingCache},
    Binding{Key::kLetterR, Modifiers::kControlShift, BrowserAction::kReloadBypassingCache},
    Binding{Key::kLetterF, Modifiers::kControl, BrowserAction::kFind},
    Binding{Key::kF3, Modifiers::kNone, BrowserAction::kFindNext},
    Binding{Key::kLetterG, Modifiers::kControl, BrowserAction::kFindNext},
    Binding{Key::kF3, Modifiers::kShift, BrowserAction::kFindPrevious},
    Binding{Key::kLetterG, Modifiers::kControlShift, BrowserAction::kFindPrevious},
    Binding{Key::kLetterP, Modifiers::kControl, BrowserAction::kPrint},
    Binding{Key::kLeft, Modifiers::kAlt, BrowserAction::kBack},
    Binding{Key::kBrowserBack, Modifiers::kNone, BrowserAction::kBack},
    Binding{Key::kRight, Modifiers::kAlt, BrowserAction::kForward},
    Binding{Key::kBrowserForward, Modifiers::kNone, BrowserAction::kForward},
};

}  // namespace

BrowserAction browser_action_for(const KeyChord& chord) {
  const Modifiers modifiers = modifiers_of(chord);
  for (const Binding& binding : kBindings) {
    if (binding.key == chord.key && binding.modifiers == modifiers) return binding.action;
  }
  return BrowserAction::kNone;
}

}  // namespace tarnwick::web_page
