#include "gtk_shell/desktop_file_explorer.h"

#include <gio/gio.h>

#include <string>

#include "diagnostics/line_writer.h"
#include "gtk_shell/gobject_ptr.h"

namespace tarnwick::gtk_shell {

namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

constexpr std::string_view kProgramNotFound = "program not found";

[[nodiscard]] file_manager::LaunchError os_error(const GError* error) {
  return file_manager::LaunchError(std::string(error->message) + " (os error " +
                                   std::to_string(error->code) + ")");
}

[[nodiscard]] file_manager::LaunchError program_not_found() {
  return file_manager::LaunchError(std::string(kProgramNotFound));
}

std::string file_uri_for_path(const std::string& path) {
  auto file = adopt_object(g_file_new_for_path(path.c_str()));
  return GCharPtr(g_file_get_uri(file.get())).get();
}

constexpr const char* kFolderType = "inode/directory";

// Starts handler on uris (none: the program's own start).
void launch_with(GAppInfo* handler, GList* uris) {
  ErrorSlot error;
  if (!g_app_info_launch_uris(handler, uris, nullptr, error.out())) {
    if (g_error_matches(error.get(), G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT)) throw program_not_found();
    throw os_error(error.get());
  }
}

// Starts the default handler of uri.
void launch_default_handler(const std::string& uri) {
  GObjectPtr<GAppInfo> handler;
  if (const char* scheme = g_uri_peek_scheme(uri.c_str());
      scheme && std::string_view(scheme) != "file") {
    handler = adopt_object(g_app_info_get_default_for_uri_scheme(scheme));
  }
  if (!handler) {
    auto file = adopt_object(g_file_new_for_uri(uri.c_str()));
    ErrorSlot error;
    handler = adopt_object(g_file_query_default_handler(file.get(), nullptr, error.out()));
    if (!handler && error && !g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)) {
      throw os_error(error.get());
    }
  }
  if (!handler) throw program_not_found();
  GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
  launch_with(handler.get(), &uris);
}

// A path that names nothing goes to the file manager as if it were a
// folder, which then says itself that it cannot find it (the command has
// answered by then); an empty path opens the file manager where it starts.
void launch_folder_handler(const std::string& path) {
  auto handler = adopt_object(g_app_info_get_default_for_type(kFolderType, FALSE));
  if (!handler) throw program_not_found();
  if (path.empty()) {
    launch_with(handler.get(), nullptr);
    return;
  }
  const std::string uri = file_uri_for_path(path);
  GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
  launch_with(handler.get(), &uris);
}

[[nodiscard]] bool names_something(const std::string& path) {
  auto file = adopt_object(g_file_new_for_path(path.c_str()));
  return g_file_query_exists(file.get(), nullptr);
}

std::string parent_folder_uri(const std::string& path) {
  auto file = adopt_object(g_file_new_for_path(path.c_str()));
  auto parent = adopt_object(g_file_get_parent(file.get()));
  return GCharPtr(g_file_get_uri(parent ? parent.get() : file.get())).get();
}

struct ShowItemsCall {
  std::string path;
};

// Where no file manager shows the file, its folder is opened instead. This
// runs from the main loop, long after the command has answered: what goes
// wrong can only be said on the error stream.
void open_folder_instead(const ShowItemsCall& call, const char* reason) {
  diagnostics::write_error_line("tarnwick: the file manager did not show " + call.path + ": " +
                                reason + "; opening its folder instead");
  try {
    launch_default_handler(parent_folder_uri(call.path));
  } catch (const std::exception& failure) {
    diagnostics::write_error_line("tarnwick: could not open the folder of " + call.path + ": " +
                                  failure.what());
  }
}

void show_items_finished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ShowItemsCall> call(static_cast<ShowItemsCall*>(data));
  ErrorSlot error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out());
  if (reply) {
    g_variant_unref(reply);
    return;
  }
  open_folder_instead(*call, error.get()->message);
}

// The bus starts an activatable file manager for the call itself, and
// answers at once that there is none when none is installed, so the call
// needs no question before it.
void session_bus_ready(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ShowItemsCall> call(static_cast<ShowItemsCall*>(data));
  ErrorSlot error;
  auto bus = adopt_object(g_bus_get_finish(result, error.out()));
  if (!bus) {
    open_folder_instead(*call, error.get()->message);
    return;
  }
  try {
    const std::string uri = file_uri_for_path(call->path);
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.c_str());
    g_dbus_connection_call(bus.get(), kFileManagerName, kFileManagerPath, kFileManagerName,
                           "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, show_items_finished,
                           call.release());
  } catch (const std::exception& failure) {
    diagnostics::write_error_line("tarnwick: could not ask the file manager to show " + call->path +
                                  ": " + failure.what());
  }
}

class DesktopFileExplorer final : public file_manager::FileExplorer {
 public:
  void launch(const file_manager::RevealLaunch& launch) override {
    if (launch.kind == file_manager::RevealLaunch::Kind::show_file_selected) {
      show_file_selected(launch.path);
    } else {
      open_with_default_handler(launch.path);
    }
  }

 private:
  // Nothing here waits on the bus: the connection and the call complete in
  // the main loop.
  static void show_file_selected(const std::string& path) {
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, session_bus_ready, new ShowItemsCall{path});
  }

  static void open_with_default_handler(const std::string& path) {
    if (g_uri_peek_scheme(path.c_str()) != nullptr) {
      launch_default_handler(path);
    } else if (path.empty() || !names_something(path)) {
      launch_folder_handler(path);
    } else {
      launch_default_handler(file_uri_for_path(path));
    }
  }
};

}  // namespace

std::shared_ptr<file_manager::FileExplorer> make_desktop_file_explorer() {
  return std::make_shared<DesktopFileExplorer>();
}

}  // namespace tarnwick::gtk_shell
