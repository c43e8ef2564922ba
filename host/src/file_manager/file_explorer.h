// Starting the desktop's file manager for reveal_path.
#pragma once

#include <stdexcept>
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

// What kept a launch from starting; what() is the text for the page
// ("program not found", or the system's message + " (os error N)").
class LaunchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileExplorer {
 public:
  virtual ~FileExplorer() = default;
  // Starts what launch describes and returns without waiting for it.
  // Throws LaunchError when it could not be started.
  virtual void launch(const RevealLaunch& launch) = 0;
};

}  // namespace tarnwick::file_manager
