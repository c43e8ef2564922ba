/*
 * Packs a search entry and previous/next buttons into a GtkSearchBar and drives the view's find
 * controller from them. Typing restarts the search through search(), while Enter and the buttons
 * step between matches. The controller's found and not-found signals set or clear the entry's
 * error style. Turning search mode off by any route reaches closed() through the mode
 * notification, which ends the search and refocuses the page. searching_ records whether the
 * controller has a search under way, so a finish is only sent for a search that was started.
 */
#include "gtk_shell/find_bar.h"

#include <string_view>

namespace tarnwick::gtk_shell {

namespace {

// Without wrap-around, stepping past the last match would fail instead of coming back to the
// first.
constexpr guint32 kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// Matches highlighted at once; finding goes on past them.
constexpr guint kHighlightedMatches = 1000;
constexpr int kEntryWidthChars = 30;

GtkWidget* icon_button(const char* icon, const char* tooltip) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, tooltip);
  // A button that cannot take focus leaves it in the entry when clicked, so Enter keeps stepping
  // afterwards.
  gtk_widget_set_can_focus(button, FALSE);
  return button;
}

}  // namespace

// The bar and entry are sunk so this object holds references of its own; the row and the buttons
// belong to their containers.
FindBar::FindBar(WebKitWebView* view)
    : view_(share_object(view)),
      finder_(share_object(webkit_web_view_get_find_controller(view))),
      bar_(sink_object(gtk_search_bar_new())),
      entry_(sink_object(gtk_search_entry_new())) {
  gtk_entry_set_width_chars(GTK_ENTRY(entry_.get()), kEntryWidthChars);
  GtkWidget* previous = icon_button("go-up-symbolic", "Previous match");
  GtkWidget* next = icon_button("go-down-symbolic", "Next match");

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(row), GTK_STYLE_CLASS_LINKED);
  gtk_container_add(GTK_CONTAINER(row), entry_.get());
  gtk_container_add(GTK_CONTAINER(row), previous);
  gtk_container_add(GTK_CONTAINER(row), next);
  gtk_container_add(GTK_CONTAINER(bar_.get()), row);
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(bar_.get()), GTK_ENTRY(entry_.get()));
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(bar_.get()), TRUE);
  gtk_widget_show_all(bar_.get());

  g_signal_connect(entry_.get(), "search-changed", G_CALLBACK(on_search_changed), this);
  g_signal_connect(entry_.get(), "activate", G_CALLBACK(on_activate), this);
  g_signal_connect(entry_.get(), "stop-search", G_CALLBACK(on_stop_search), this);
  g_signal_connect(next, "clicked", G_CALLBACK(on_next_clicked), this);
  g_signal_connect(previous, "clicked", G_CALLBACK(on_previous_clicked), this);
  // Fires on opening too; the handler acts only when the mode turns off, which covers the close
  // button, Escape and any other route.
  g_signal_connect(bar_.get(), "notify::search-mode-enabled", G_CALLBACK(on_mode_changed), this);
  g_signal_connect(finder_.get(), "found-text", G_CALLBACK(on_found), this);
  g_signal_connect(finder_.get(), "failed-to-find-text", G_CALLBACK(on_not_found), this);
}

FindBar::~FindBar() {
  // Every handler goes before any of the objects does. The buttons go with
  // the bar; their handlers can no longer run.
  g_signal_handlers_disconnect_by_data(finder_.get(), this);
  g_signal_handlers_disconnect_by_data(bar_.get(), this);
  g_signal_handlers_disconnect_by_data(entry_.get(), this);
}

void FindBar::open() {
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(bar_.get()), TRUE);
  gtk_widget_grab_focus(entry_.get());
  // A -1 end selects to the end of the text, so new typing replaces the whole last query.
  gtk_editable_select_region(GTK_EDITABLE(entry_.get()), 0, -1);
}

void FindBar::find_next() { step(webkit_find_controller_search_next); }

void FindBar::find_previous() { step(webkit_find_controller_search_previous); }

// Example: after the bar was closed with "cat" still typed, Enter reopens it and searches "cat"
// from the start instead of moving past a match. With an empty entry, search() only ends, leaving
// the bar open and empty.
void FindBar::step(void (*move)(WebKitFindController*)) {
  if (!searching_) {
    open();
    search();
    return;
  }
  move(finder_.get());
}

void FindBar::search() {
  // GTK's entry text ends in a NUL, so data() can be passed to WebKit as a C string.
  const std::string_view text = gtk_entry_get_text(GTK_ENTRY(entry_.get()));
  // Empty text ends the search and clears the error style, so a failed query erased to nothing
  // leaves no error mark.
  if (text.empty()) {
    if (searching_) webkit_find_controller_search_finish(finder_.get());
    searching_ = false;
    show_found(true);
    return;
  }
  searching_ = true;
  webkit_find_controller_search(finder_.get(), text.data(), kFindOptions, kHighlightedMatches);
}

void FindBar::show_found(bool found) {
  GtkStyleContext* style = gtk_widget_get_style_context(entry_.get());
  if (found) {
    gtk_style_context_remove_class(style, GTK_STYLE_CLASS_ERROR);
  } else {
    gtk_style_context_add_class(style, GTK_STYLE_CLASS_ERROR);
  }
}

void FindBar::closed() {
  if (searching_) webkit_find_controller_search_finish(finder_.get());
  searching_ = false;
  show_found(true);
  gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
}

void FindBar::on_search_changed(GtkSearchEntry*, gpointer self) {
  static_cast<FindBar*>(self)->search();
}

void FindBar::on_activate(GtkEntry*, gpointer self) { static_cast<FindBar*>(self)->find_next(); }

void FindBar::on_next_clicked(GtkButton*, gpointer self) {
  static_cast<FindBar*>(self)->find_next();
}

void FindBar::on_previous_clicked(GtkButton*, gpointer self) {
  static_cast<FindBar*>(self)->find_previous();
}

void FindBar::on_stop_search(GtkSearchEntry*, gpointer self) {
  // Only the mode changes here; on_mode_changed does the rest through closed().
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(static_cast<FindBar*>(self)->bar_.get()), FALSE);
}

void FindBar::on_mode_changed(GObject* bar, GParamSpec*, gpointer self) {
  if (!gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bar))) static_cast<FindBar*>(self)->closed();
}

// The match count goes unused; any hit clears the error style.
void FindBar::on_found(WebKitFindController*, guint, gpointer self) {
  static_cast<FindBar*>(self)->show_found(true);
}

void FindBar::on_not_found(WebKitFindController*, gpointer self) {
  static_cast<FindBar*>(self)->show_found(false);
}

}  // namespace tarnwick::gtk_shell
