// Files and folders dropped onto the window: they join the allowed set of
// asset URLs, and neither the web view nor the page sees the drop.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "gtk_shell/gobject_ptr.h"
#include "local_assets/allowed_paths.h"

namespace tarnwick::gtk_shell {

class FileDrops {
 public:
  // Main thread. Takes every drag that comes from outside view before the
  // web view's own handlers see it: a list of local files and folders is
  // accepted as a copy and added to allowed (a file alone, a folder with all
  // below it), anything else is refused. Drags inside the page stay the
  // page's.
  FileDrops(GtkWidget* view, std::shared_ptr<local_assets::AllowedPaths> allowed);
  ~FileDrops();
  FileDrops(const FileDrops&) = delete;
  FileDrops& operator=(const FileDrops&) = delete;

 private:
  static gboolean on_drag_motion(GtkWidget* view, GdkDragContext* drag, gint x, gint y, guint time,
                                 gpointer self);
  static void on_drag_leave(GtkWidget* view, GdkDragContext* drag, guint time, gpointer self);
  static gboolean on_drag_drop(GtkWidget* view, GdkDragContext* drag, gint x, gint y, guint time,
                               gpointer self);
  static void on_drag_data_received(GtkWidget* view, GdkDragContext* drag, gint x, gint y,
                                    GtkSelectionData* data, guint info, guint time, gpointer self);

  void allow_dropped(GtkSelectionData* data);

  GObjectPtr<GtkWidget> view_;
  std::shared_ptr<local_assets::AllowedPaths> allowed_;
};

}  // namespace tarnwick::gtk_shell
