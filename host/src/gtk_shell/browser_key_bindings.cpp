/*
 * Turns key presses on the main window into browser actions. on_key_press drops desktop chords and
 * reduces the key to a layout-independent value with base_keyval and key_of. It packs that with
 * the Ctrl, Alt and Shift states into a KeyChord and asks browser_action_for what it means. A
 * recognised action is run and the press stops there; any other press returns FALSE so GTK passes
 * it on. The object keeps references to the window and the view, and its destructor removes the
 * handler, whose data is this.
 */
#include "gtk_shell/browser_key_bindings.h"

namespace tarnwick::gtk_shell {

namespace {

// The key as the keyboard's first layout names it without modifiers, so
// that Ctrl+R is the same key with Shift held or a non-Latin layout active.
guint base_keyval(const GdkEventKey* event) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  guint keyval = 0;
  // The lookup uses group 0 and no modifiers. When the hardware code cannot be translated, the
  // event's own keyval is used.
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), 0,
                                           &keyval, nullptr, nullptr, nullptr)) {
    keyval = event->keyval;
  }
  // Lowercasing makes Shift+R give GDK_KEY_r, which key_of maps to letter_r; key_of lists only
  // lowercase letters.
  return gdk_keyval_to_lower(keyval);
}

web_page::Key key_of(guint keyval) {
  switch (keyval) {
    case GDK_KEY_F3:
      return web_page::Key::f3;
    case GDK_KEY_F5:
      return web_page::Key::f5;
    case GDK_KEY_Left:
      return web_page::Key::left;
    case GDK_KEY_Right:
      return web_page::Key::right;
    case GDK_KEY_f:
      return web_page::Key::letter_f;
    case GDK_KEY_g:
      return web_page::Key::letter_g;
    case GDK_KEY_p:
      return web_page::Key::letter_p;
    case GDK_KEY_r:
      return web_page::Key::letter_r;
    case GDK_KEY_Back:
      return web_page::Key::browser_back;
    case GDK_KEY_Forward:
      return web_page::Key::browser_forward;
    case GDK_KEY_Refresh:
    case GDK_KEY_Reload:
      return web_page::Key::browser_refresh;
    default:
      // Every key not listed above, all other letters included, is other and can only map to none.
      return web_page::Key::other;
  }
}

// Chords with the Super or Hyper key belong to the desktop.
constexpr guint kDesktopModifiers = GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_MOD4_MASK;

// The operation's reference comes with it, handed over when the print went ahead.
void finish_print(WebKitPrintOperation* operation, gpointer) { adopt_object(operation).reset(); }

}  // namespace

BrowserKeyBindings::BrowserKeyBindings(GtkWindow* window, WebKitWebView* view, FindBar& find_bar,
                                       WebProcessWatch& page_watch)
    : window_(share_object(window)),
      view_(share_object(view)),
      find_bar_(find_bar),
      page_watch_(page_watch) {
  // The handler gets this as its data, and the destructor disconnects by that same pointer, so a
  // press can never reach a destroyed object.
  g_signal_connect(window_.get(), "key-press-event", G_CALLBACK(on_key_press), this);
}

BrowserKeyBindings::~BrowserKeyBindings() {
  g_signal_handlers_disconnect_by_data(window_.get(), this);
}

gboolean BrowserKeyBindings::on_key_press(GtkWidget*, GdkEventKey* event, gpointer self) {
  // A chord with Super, Hyper or Mod4 is left unhandled, so the window's other handlers see it.
  if (event->state & kDesktopModifiers) return FALSE;
  const web_page::KeyChord chord{key_of(base_keyval(event)), (event->state & GDK_CONTROL_MASK) != 0,
                                 (event->state & GDK_MOD1_MASK) != 0,
                                 (event->state & GDK_SHIFT_MASK) != 0};
  const web_page::BrowserAction action = browser_action_for(chord);
  if (action == web_page::BrowserAction::none) return FALSE;
  static_cast<BrowserKeyBindings*>(self)->run(action);
  return TRUE;
}

void BrowserKeyBindings::run(web_page::BrowserAction action) {
  switch (action) {
    case web_page::BrowserAction::reload:
      page_watch_.reload(WebProcessWatch::Cache::use);
      break;
    case web_page::BrowserAction::reload_bypassing_cache:
      page_watch_.reload(WebProcessWatch::Cache::bypass);
      break;
    case web_page::BrowserAction::find:
      find_bar_.open();
      break;
    case web_page::BrowserAction::find_next:
      find_bar_.find_next();
      break;
    case web_page::BrowserAction::find_previous:
      find_bar_.find_previous();
      break;
    case web_page::BrowserAction::print:
      print();
      break;
    case web_page::BrowserAction::back:
      // When the history has nowhere to go nothing happens, but the key is still consumed because
      // on_key_press returns TRUE.
      if (webkit_web_view_can_go_back(view_.get())) webkit_web_view_go_back(view_.get());
      break;
    case web_page::BrowserAction::forward:
      if (webkit_web_view_can_go_forward(view_.get())) webkit_web_view_go_forward(view_.get());
      break;
    case web_page::BrowserAction::none:
      break;
  }
}

void BrowserKeyBindings::print() {
  // adopt_object takes the new operation's reference, so a cancelled dialog drops it when
  // operation goes out of scope.
  auto operation = adopt_object(webkit_print_operation_new(view_.get()));
  // A print that goes ahead runs on after the dialog; its operation lives
  // until it has finished.
  if (webkit_print_operation_run_dialog(operation.get(), window_.get()) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    g_signal_connect(operation.get(), "finished", G_CALLBACK(finish_print), nullptr);
    // Releasing passes that reference to the "finished" handler: finish_print adopts it and drops
    // it once the print is done.
    operation.release();  // NOLINT(bugprone-unused-return-value): finish_print unrefs it
  }
}

}  // namespace tarnwick::gtk_shell
