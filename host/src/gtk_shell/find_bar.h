// The browser's find bar: a search field above the web view that finds text
// in the page, as a browser's Ctrl+F does.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "gtk_shell/gobject_ptr.h"

namespace tarnwick::gtk_shell {

class FindBar {
 public:
  // Main thread. A closed bar for view; pack widget() above it. While the
  // bar is closed it takes no room, so the view keeps the content area.
  explicit FindBar(WebKitWebView* view);
  ~FindBar();
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  GtkWidget* widget() const { return bar_.get(); }

  // Opens the bar (or keeps it open) with its text chosen, ready to type over.
  void open();
  // The next or previous match of the bar's text, wrapping around the page;
  // with no text yet they open the bar.
  void find_next();
  void find_previous();

 private:
  static void on_search_changed(GtkSearchEntry* entry, gpointer self);
  static void on_activate(GtkEntry* entry, gpointer self);
  static void on_next_clicked(GtkButton* button, gpointer self);
  static void on_previous_clicked(GtkButton* button, gpointer self);
  static void on_stop_search(GtkSearchEntry* entry, gpointer self);
  static void on_mode_changed(GObject* bar, GParamSpec* property, gpointer self);
  static void on_found(WebKitFindController* finder, guint matches, gpointer self);
  static void on_not_found(WebKitFindController* finder, gpointer self);

  // Moves to another match of the search under way; with none, searches anew.
  void step(void (*move)(WebKitFindController*));
  // Searches the page for the entry's text anew (or ends the search when it
  // is empty).
  void search();
  void show_found(bool found);
  // A closed bar leaves no highlight behind and hands the keys back to the page.
  void closed();

  // Members go in reverse: the entry before the bar it sits in, the find
  // controller before its view.
  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<WebKitFindController> finder_;
  GObjectPtr<GtkWidget> bar_;
  GObjectPtr<GtkWidget> entry_;
  bool searching_ = false;
};

}  // namespace tarnwick::gtk_shell
