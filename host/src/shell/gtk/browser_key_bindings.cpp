/*
 * Connects a window's key presses to browser actions on a web view. on_key_press turns a GDK event
 * into a KeyChord, browser_action_for picks the action, and run carries it out on the view or the
 * find bar. The object holds references to the window and the view from construction to
 * destruction. The find bar is held by reference, so it must outlive the bindings. The signal
 * handler carries this object's address, so the object must stay where it is while connected.
 */
#include "shell/gtk/browser_key_bindings.h"

namespace tarnwick::shell::gtk {

namespace {

// The key as the keyboard's first layout names it without modifiers, so
// that Ctrl+R is the same key with Shift held or a non-Latin layout active.
guint base_keyval(const GdkEventKey* event) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  guint keyval = 0;
  // Translating with no modifiers and group 0 asks for the key's plain symbol in the first layout.
  // If translation fails, the event's own keyval is used.
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), 0,
                                           &keyval, nullptr, nullptr, nullptr)) {
    keyval = event->keyval;
  }
  // Lowering makes a Shift-produced R match GDK_KEY_r below.
  return gdk_keyval_to_lower(keyval);
}

Key key_of(guint keyval) {
  switch (keyval) {
    case GDK_KEY_F3: return Key::kF3;
    case GDK_KEY_F5: return Key::kF5;
    case GDK_KEY_Left: return Key::kLeft;
    case GDK_KEY_Right: return Key::kRight;
    case GDK_KEY_f: return Key::kLetterF;
    case GDK_KEY_g: return Key::kLetterG;
    case GDK_KEY_p: return Key::kLetterP;
    case GDK_KEY_r: return Key::kLetterR;
    case GDK_KEY_Back: return Key::kBrowserBack;
    case GDK_KEY_Forward: return Key::kBrowserForward;
    // Both keysyms count as the same refresh key.
    case GDK_KEY_Refresh:
    case GDK_KEY_Reload: return Key::kBrowserRefresh;
    default: return Key::kOther;
  }
}

// Chords with the Super or Hyper key belong to the desktop.
constexpr guint kDesktopModifiers = GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_MOD4_MASK;

void finish_print(WebKitPrintOperation* operation, gpointer) { g_object_unref(operation); }

}  // namespace

BrowserKeyBindings::BrowserKeyBindings(GtkWindow* window, WebKitWebView* view, FindBar& find_bar)
    : window_(GTK_WINDOW(g_object_ref(window))),
      view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      find_bar_(find_bar) {
  // This is passed as the handler's data, which the destructor's disconnect-by-data relies on to
  // remove exactly this handler.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key_press), this);
}

BrowserKeyBindings::~BrowserKeyBindings() {
  g_signal_handlers_disconnect_by_data(window_, this);
  g_object_unref(view_);
  g_object_unref(window_);
}

gboolean BrowserKeyBindings::on_key_press(GtkWidget*, GdkEventKey* event, gpointer self) {
  // Any Super, Hyper or Mod4 bit lets the event pass on unhandled.
  if (event->state & kDesktopModifiers) return FALSE;
  const KeyChord chord{key_of(base_keyval(event)), (event->state & GDK_CONTROL_MASK) != 0,
                       (event->state & GDK_MOD1_MASK) != 0, (event->state & GDK_SHIFT_MASK) != 0};
  const BrowserAction action = browser_action_for(chord);
  // Returning FALSE lets GTK deliver the key elsewhere, such as to the page. TRUE below stops it
  // there.
  if (action == BrowserAction::kNone) return FALSE;
  static_cast<BrowserKeyBindings*>(self)->run(action);
  return TRUE;
}

void BrowserKeyBindings::run(BrowserAction action) {
  switch (action) {
    case BrowserAction::kReload:
      webkit_web_view_reload(view_);
      break;
    case BrowserAction::kReloadBypassingCache:
      webkit_web_view_reload_bypass_cache(view_);
      break;
    case BrowserAction::kFind:
      find_bar_.open();
      break;
    case BrowserAction::kFindNext:
      find_bar_.find_next();
      break;
    case BrowserAction::kFindPrevious:
      find_bar_.find_previous();
      break;
    case BrowserAction::kPrint:
      print();
      break;
    case BrowserAction::kBack:
      // With no history the key is still consumed, since on_key_press has already decided to
      // return TRUE.
      if (webkit_web_view_can_go_back(view_)) webkit_web_view_go_back(view_);
      break;
    case BrowserAction::kForward:
      if (webkit_web_view_can_go_forward(view_)) webkit_web_view_go_forward(view_);
      break;
    case BrowserAction::kNone:
      break;
  }
}

void BrowserKeyBindings::print() {
  WebKitPrintOperation* operation = webkit_print_operation_new(view_);
  // A print that goes ahead runs on after the dialog; its operation lives
  // until it has finished.
  if (webkit_print_operation_run_dialog(operation, window_) == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    // The operation keeps its reference until finish_print drops it when the finished signal
    // fires.
    g_signal_connect(operation, "finished", G_CALLBACK(finish_print), nullptr);
  } else {
    // With any other response no print follows, so the reference is dropped at once.
    g_object_unref(operation);
  }
}

}  // namespace tarnwick::shell::gtk
