/*
 * Maps a key chord to a browser action in two steps. It first folds the chord's three modifier
 * flags into one of six categories, then scans a fixed table of key and category pairs for a
 * match.
 */
#include "web_page/browser_keys.h"

#include <array>

namespace tarnwick::web_page {

namespace {

enum class Modifiers { none, control, shift, control_shift, alt, other };

Modifiers modifiers_of(const KeyChord& chord) {
  // Alt together with Ctrl or Shift becomes other, which no binding uses, so such chords always
  // yield none: Ctrl+Alt+F finds nothing.
  if (chord.alt) return chord.control || chord.shift ? Modifiers::other : Modifiers::alt;
  if (chord.control) return chord.shift ? Modifiers::control_shift : Modifiers::control;
  return chord.shift ? Modifiers::shift : Modifiers::none;
}

struct Binding {
  Key key;
  Modifiers modifiers;
  BrowserAction action;
};

// Each key and modifier pair appears once, so the order of the rows does not change the result.
// For example, Ctrl+Shift+R gives control_shift and so reload_bypassing_cache.
constexpr std::array kBindings{
    Binding{Key::f5, Modifiers::none, BrowserAction::reload},
    Binding{Key::browser_refresh, Modifiers::none, BrowserAction::reload},
    Binding{Key::letter_r, Modifiers::control, BrowserAction::reload},
    Binding{Key::f5, Modifiers::control, BrowserAction::reload_bypassing_cache},
    Binding{Key::f5, Modifiers::shift, BrowserAction::reload_bypassing_cache},
    Binding{Key::letter_r, Modifiers::control_shift, BrowserAction::reload_bypassing_cache},
    Binding{Key::letter_f, Modifiers::control, BrowserAction::find},
    Binding{Key::f3, Modifiers::none, BrowserAction::find_next},
    Binding{Key::letter_g, Modifiers::control, BrowserAction::find_next},
    Binding{Key::f3, Modifiers::shift, BrowserAction::find_previous},
    Binding{Key::letter_g, Modifiers::control_shift, BrowserAction::find_previous},
    Binding{Key::letter_p, Modifiers::control, BrowserAction::print},
    Binding{Key::left, Modifiers::alt, BrowserAction::back},
    Binding{Key::browser_back, Modifiers::none, BrowserAction::back},
    Binding{Key::right, Modifiers::alt, BrowserAction::forward},
    Binding{Key::browser_forward, Modifiers::none, BrowserAction::forward},
};

}  // namespace

BrowserAction browser_action_for(const KeyChord& chord) {
  const Modifiers modifiers = modifiers_of(chord);
  for (const Binding& binding : kBindings) {
    if (binding.key == chord.key && binding.modifiers == modifiers) return binding.action;
  }
  // Key::other, and any pair not in the table, ends here.
  return BrowserAction::none;
}

}  // namespace tarnwick::web_page
