// The web view's own browser keys: which key press asks for reload, find,
// print, or a step back or forward through the page's history.
#pragma once

namespace tarnwick::web_page {

// The keys that take part, whatever the keyboard layout calls them; letters
// in either case.
enum class Key {
  other,
  f3,
  f5,
  left,
  right,
  letter_f,
  letter_g,
  letter_p,
  letter_r,
  // The dedicated keys of multimedia keyboards.
  browser_back,
  browser_forward,
  browser_refresh,
};

struct KeyChord {
  Key key = Key::other;
  bool control = false;
  bool alt = false;
  bool shift = false;
};

enum class BrowserAction {
  none,
  reload,
  reload_bypassing_cache,
  find,
  find_next,
  find_previous,
  print,
  back,
  forward,
};

// The browser's binding of chord, as a browser on Windows has them: F5 or
// Ctrl+R reload, with Ctrl or Shift added to F5 (or Shift to Ctrl+R) also
// past the cache; Ctrl+F opens find, F3 or Ctrl+G finds the next match and
// Shift with either the previous; Ctrl+P prints; Alt+Left and Alt+Right step
// back and forward. The modifiers must be exactly these (Lock keys aside):
// Ctrl+Alt+F is no find.
BrowserAction browser_action_for(const KeyChord& chord);

}  // namespace tarnwick::web_page
