// Starting the desktop's file manager for reveal_path.
#pragma once

#include <optional>
#include <string>

namespace tarnwick::file_manager {

// What reveal_path starts: either the file manager showing one existing file
// selected, or the desktop's default handler given the path unchanged.
struct RevealLaunch {
  enum class Kind { show_file_selected, open_with_default_handler };
  Kind kind = Kind::open_with_default_handler;
  std::string path;  // exactly as the page sent it
  bool operator==(const RevealLaunch&) const = default;
};

class FileExplorer {
 public:
  virtual ~FileExplorer() = default;
  // Starts what launch describes and returns without waiting for it.
  // Nothing on success, otherwise the error text for the page
  // ("program not found", or the system's message + " (os error N)").
  virtual std::optional<std::string> launch(const RevealLaunch& launch) = 0;
};

}  // namespace tarnwick::file_manager
