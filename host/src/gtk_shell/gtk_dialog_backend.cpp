/*
 * Runs modal GTK dialogs on the main thread for callers that block on worker threads. run_dialog
 * registers a cancellation under the mutex, posts a task that shows the dialog, and waits on the
 * future of an Answer that the dialog's response handler fills. When the main window is destroyed,
 * window_destroyed marks the backend closed and runs every registered cancellation; later calls
 * return their cancelled value without showing anything. Each response handler holds a heap copy
 * of the shared Answer, deleted when the handler goes.
 */
#include "gtk_shell/gtk_dialog_backend.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "gtk_shell/file_filter_patterns.h"
#include "gtk_shell/gobject_ptr.h"
#include "gtk_shell/main_thread.h"

namespace tarnwick::gtk_shell {

namespace {

using bridges::dialog::DialogFilter;
using bridges::dialog::OpenDialogOptions;
using Picked = std::optional<std::vector<std::string>>;

// The one answer of one dialog. The first answer wins: the user's, or the
// cancellation when the main window goes first.
template <typename T>
class Answer {
 public:
  std::future<T> future() { return promise_.get_future(); }
  // call_once turns every give after the first into a no-op instead of a std::future_error, so a
  // cancellation and a late user answer can both arrive.
  void give(T value) {
    std::call_once(given_, [&] { promise_.set_value(std::move(value)); });
  }

 private:
  std::promise<T> promise_;
  std::once_flag given_;
};

// Connects handler to instance's signal with its own copy of data, which
// lives as long as the handler stays connected.
template <typename Data>
void connect_with_data(gpointer instance, const char* signal, GCallback handler, Data data) {
  // The destroy notify deletes the copy when the handler goes, for example when the dialog is
  // destroyed or finalized.
  g_signal_connect_data(
      instance, signal, handler, new Data(std::move(data)),
      [](gpointer copy, GClosure*) { delete static_cast<Data*>(copy); }, GConnectFlags(0));
}

void start_at(GtkFileChooser* chooser, const std::string& default_path) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path count as not a directory, so it
  // goes to set_filename.
  if (std::filesystem::is_directory(default_path, error)) {
    gtk_file_chooser_set_current_folder(chooser, default_path.c_str());
  } else {
    gtk_file_chooser_set_filename(chooser, default_path.c_str());
  }
}

Picked chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item; item = item->next) {
    paths.emplace_back(static_cast<const char*>(item->data));
  }
  g_slist_free_full(names, g_free);
  // An accepted dialog with nothing chosen answers the same as a cancel.
  if (paths.empty()) return std::nullopt;
  return paths;
}

const char* picker_title(const OpenDialogOptions& options) {
  if (options.title) return options.title->c_str();
  if (options.directory) return options.multiple ? "Open Folders" : "Open Folder";
  return options.multiple ? "Open Files" : "Open File";
}

// The dialog's reference comes with it, handed over when it was shown.
void on_picker_response(GtkNativeDialog* native, gint response, gpointer data) {
  auto dialog = adopt_object(native);
  auto* answer = static_cast<std::shared_ptr<Answer<Picked>>*>(data);
  Picked picked;
  // Any response other than accept, such as cancel or closing the dialog, leaves picked empty.
  if (response == GTK_RESPONSE_ACCEPT) picked = chosen_paths(GTK_FILE_CHOOSER(dialog.get()));
  (*answer)->give(std::move(picked));
}

void show_picker(GtkWindow* parent, const OpenDialogOptions& options,
                 std::shared_ptr<Answer<Picked>> answer) {
  auto native = adopt_object(gtk_file_chooser_native_new(
      picker_title(options), parent,
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      nullptr, nullptr));
  auto* chooser = GTK_FILE_CHOOSER(native.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native.get()), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  for (const DialogFilter& filter : options.filters) {
    gtk_file_chooser_add_filter(chooser, new_extension_filter(filter.name, filter.extensions));
  }
  if (options.default_path) start_at(chooser, *options.default_path);

  connect_with_data(native.get(), "response", G_CALLBACK(on_picker_response), std::move(answer));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native.get()));
  native.release();  // NOLINT(bugprone-unused-return-value): the response handler unrefs it
}

// Only Yes counts as true; No, closing the dialog and any other response give false. The dialog is
// destroyed after the answer is given.
void on_question_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* answer = static_cast<std::shared_ptr<Answer<bool>>*>(data);
  (*answer)->give(response == GTK_RESPONSE_YES);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void show_question(GtkWindow* parent, const std::string& message,
                   std::shared_ptr<Answer<bool>> answer) {
  // The message goes through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", message.c_str());
  if (parent) gtk_window_set_title(GTK_WINDOW(dialog), gtk_window_get_title(parent));
  connect_with_data(dialog, "response", G_CALLBACK(on_question_response), std::move(answer));
  gtk_widget_show(dialog);
}

class GtkDialogs final : public GtkDialogBackend, public std::enable_shared_from_this<GtkDialogs> {
 public:
  [[nodiscard]] Picked pick(const OpenDialogOptions& options) override {
    return run_dialog<Picked>(std::nullopt, [options](GtkWindow* parent, auto answer) {
      show_picker(parent, options, std::move(answer));
    });
  }

  [[nodiscard]] bool ask(const std::string& message) override {
    return run_dialog<bool>(false, [message](GtkWindow* parent, auto answer) {
      show_question(parent, message, std::move(answer));
    });
  }

  void attach_main_window(GtkWindow* window) override {
    window_ = window;
    // The handler gets a weak_ptr, so the window's connection does not keep the backend alive.
    connect_with_data(window, "destroy", G_CALLBACK(on_window_destroyed), weak_from_this());
  }

 private:
  template <typename T, typename Show>
  T run_dialog(T cancelled, Show show) {
    auto answer = std::make_shared<Answer<T>>();
    std::future<T> future = answer->future();
    std::uint64_t id;
    {
      std::lock_guard lock(mutex_);
      // Once the window is gone, no dialog is shown: the caller gets the cancelled value at once.
      if (window_gone_) return cancelled;
      id = next_id_++;
      // Registered before the task is posted, so a window destroyed before the dialog appears
      // still answers this caller.
      cancellations_[id] = [answer, cancelled] { answer->give(cancelled); };
    }
    run_on_main_thread([self = shared_from_this(), show, answer, cancelled] {
      // Already answered as cancelled when the window went first.
      if (self->window_gone()) return;
      // If show throws, the waiting worker is answered as cancelled before the exception is
      // rethrown.
      try {
        show(self->window_, answer);
      } catch (...) {
        answer->give(cancelled);
        throw;
      }
    });
    // Blocks this worker until the dialog answers or a cancellation does.
    T result = future.get();
    std::lock_guard lock(mutex_);
    // After window_destroyed the map was swapped out, so this erase finds nothing.
    cancellations_.erase(id);
    return result;
  }

  bool window_gone() {
    std::lock_guard lock(mutex_);
    return window_gone_;
  }

  static void on_window_destroyed(GtkWidget*, gpointer data) {
    if (auto self = static_cast<std::weak_ptr<GtkDialogs>*>(data)->lock()) self->window_destroyed();
  }

  void window_destroyed() {
    window_ = nullptr;
    std::map<std::uint64_t, std::function<void()>> waiting;
    {
      std::lock_guard lock(mutex_);
      window_gone_ = true;
      waiting.swap(cancellations_);
    }
    // The cancellations run after the lock is released, so no answer is given while holding
    // mutex_.
    for (auto& [id, cancel] : waiting) cancel();
  }

  GtkWindow* window_ = nullptr;  // main thread only

  // Guards window_gone_, next_id_ and cancellations_, which worker threads and the main thread
  // share.
  std::mutex mutex_;
  bool window_gone_ = false;
  std::uint64_t next_id_ = 0;
  std::map<std::uint64_t, std::function<void()>> cancellations_;
};

}  // namespace

// Shared ownership is required, since run_dialog and attach_main_window call shared_from_this and
// weak_from_this.
std::shared_ptr<GtkDialogBackend> make_gtk_dialog_backend() {
  return std::make_shared<GtkDialogs>();
}

}  // namespace tarnwick::gtk_shell
