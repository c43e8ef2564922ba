/*
 * Claims drags that come from outside the view's window and turns a dropped URI list into allowed
 * paths. Motion accepts a copy only when a text/uri-list target is offered. A drop requests that
 * target, and the data handler records each local file or folder, then finishes the drag. Each
 * handler tests where the drag started first, so drags that start in the page pass through
 * untouched.
 */
#include "gtk_shell/file_drops.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "diagnostics/line_writer.h"

namespace tarnwick::gtk_shell {

namespace {

// GDK interns the name once, and every call yields the same atom, so targets can be compared by
// value.
GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// Drags that start in the page itself are WebKit's to handle.
bool comes_from_outside(GtkWidget* view, GdkDragContext* drag) {
  // A null source means the drag comes from another application; a source under a different
  // toplevel comes from another window of this process.
  GtkWidget* source = gtk_drag_get_source_widget(drag);
  return source == nullptr || gtk_widget_get_toplevel(source) != gtk_widget_get_toplevel(view);
}

bool offers_uri_list(GdkDragContext* drag) {
  for (GList* target = gdk_drag_context_list_targets(drag); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list_atom()) return true;
  }
  return false;
}

}  // namespace

FileDrops::FileDrops(GtkWidget* view, std::shared_ptr<local_assets::AllowedPaths> allowed)
    : view_(share_object(view)), allowed_(std::move(allowed)) {
  // Connected before the web view's class handlers run: a handled drag
  // never reaches them.
  g_signal_connect(view_.get(), "drag-motion", G_CALLBACK(on_drag_motion), this);
  g_signal_connect(view_.get(), "drag-leave", G_CALLBACK(on_drag_leave), this);
  g_signal_connect(view_.get(), "drag-drop", G_CALLBACK(on_drag_drop), this);
  g_signal_connect(view_.get(), "drag-data-received", G_CALLBACK(on_drag_data_received), this);
}

// view_ holds its own reference, so the widget still exists to disconnect from; a handler left
// connected would run with a freed this.
FileDrops::~FileDrops() { g_signal_handlers_disconnect_by_data(view_.get(), this); }

gboolean FileDrops::on_drag_motion(GtkWidget* view, GdkDragContext* drag, gint, gint, guint time,
                                   gpointer) {
  if (!comes_from_outside(view, drag)) return FALSE;
  // A zero action refuses the drop while still claiming the motion, so WebKit shows no drop target
  // of its own either.
  gdk_drag_status(drag, offers_uri_list(drag) ? GDK_ACTION_COPY : GdkDragAction(0), time);
  return TRUE;
}

void FileDrops::on_drag_leave(GtkWidget* view, GdkDragContext* drag, guint, gpointer) {
  // Only an outside drag's leave is hidden from WebKit, which never saw that drag's motion.
  if (comes_from_outside(view, drag)) g_signal_stop_emission_by_name(view, "drag-leave");
}

gboolean FileDrops::on_drag_drop(GtkWidget* view, GdkDragContext* drag, gint, gint, guint time,
                                 gpointer) {
  if (!comes_from_outside(view, drag)) return FALSE;
  if (offers_uri_list(drag)) {
    // The data arrives through drag-data-received, which finishes the drag.
    gtk_drag_get_data(view, drag, uri_list_atom(), time);
  } else {
    gtk_drag_finish(drag, FALSE, FALSE, time);
  }
  return TRUE;
}

void FileDrops::on_drag_data_received(GtkWidget* view, GdkDragContext* drag, gint, gint,
                                      GtkSelectionData* data, guint, guint time, gpointer self) {
  if (!comes_from_outside(view, drag)) return;
  // Stopped before allow_dropped runs, so WebKit never receives the dropped list, even when taking
  // it fails.
  g_signal_stop_emission_by_name(view, "drag-data-received");
  bool taken = false;
  try {
    static_cast<FileDrops*>(self)->allow_dropped(data);
    taken = true;
  } catch (const std::exception& failure) {
    diagnostics::write_error_line(std::string("tarnwick: could not take a drop: ") +
                                  failure.what());
  }
  // Success is reported even when no URI was a local file; only an exception marks the drop
  // failed. FALSE for delete: the source keeps its files.
  gtk_drag_finish(drag, taken, FALSE, time);
}

void FileDrops::allow_dropped(GtkSelectionData* data) {
  std::unique_ptr<gchar*, decltype(&g_strfreev)> uris(gtk_selection_data_get_uris(data),
                                                      g_strfreev);
  if (!uris) return;
  for (gchar** uri = uris.get(); *uri; ++uri) {
    GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
    if (!path) continue;  // not a local file
    std::error_code error;
    // With the error_code overload, a missing or unreadable path gives a status that is neither a
    // directory nor existing, so it is skipped without an error.
    const auto status = std::filesystem::status(path.get(), error);
    if (std::filesystem::is_directory(status)) {
      allowed_->allow_directory(path.get());
    } else if (std::filesystem::exists(status)) {
      allowed_->allow_file(path.get());
    }
  }
}

}  // namespace tarnwick::gtk_shell
