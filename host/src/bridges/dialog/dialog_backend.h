// The native dialogs behind the dialog bridge: a file or folder picker and a
// yes/no question. The desktop build shows GTK dialogs; the test hosts answer
// from a script.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::bridges::dialog {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct OpenDialogOptions {
  bool multiple = false;
  bool directory = false;
  std::vector<DialogFilter> filters;
  std::optional<std::string> title;
  std::optional<std::string> default_path;
};

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  // Shows a picker modal to the main window and blocks the calling worker
  // thread until it closes. Nothing when cancelled, otherwise the absolute
  // paths picked (one unless options.multiple).
  [[nodiscard]] virtual std::optional<std::vector<std::string>> pick(
      const OpenDialogOptions& options) = 0;
  // Asks a yes/no question, blocking like pick. False for no and when closed.
  [[nodiscard]] virtual bool ask(const std::string& message) = 0;
};

}  // namespace tarnwick::bridges::dialog
