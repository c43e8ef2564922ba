/*
 * Refuses every way a page can open a new window: the create signal gets no view, new-window
 * policy decisions are ignored, and link clicks made with the middle button or a modifier key are
 * ignored. Any other navigation is left to WebKit's default handling.
 */
#include "gtk_shell/new_window_policy.h"

namespace tarnwick::gtk_shell {

namespace {

constexpr guint kModifiersThatOpenElsewhere =
    GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK;

// Returning null means WebKit creates no view, so window.open gets nothing.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

bool opens_elsewhere(WebKitNavigationAction* action) {
  // Only link clicks count; a scripted or form navigation with a modifier still goes ahead.
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return false;
  }
  // Button 2 is the middle button; any one of the listed modifiers is enough.
  return webkit_navigation_action_get_mouse_button(action) == 2 ||
         (webkit_navigation_action_get_modifiers(action) & kModifiersThatOpenElsewhere) != 0;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      if (opens_elsewhere(webkit_navigation_policy_decision_get_navigation_action(navigation))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      // FALSE lets WebKit apply its default decision.
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void refuse_new_windows(WebKitWebView* view) {
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace tarnwick::gtk_shell
