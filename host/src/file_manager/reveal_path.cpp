/*
 * Answers the reveal_path command. make_host_command_handler wraps a shared explorer in a handler
 * that takes only that name and passes the request to reveal. reveal reads the "path" argument,
 * rejects a NUL byte, asks names_a_file, turns the answer into a RevealLaunch with decide_reveal
 * and hands that to the explorer. Each return from reveal follows one reject or resolve on the
 * request.
 */
#include "file_manager/reveal_path.h"

#include <sys/stat.h>

#include <exception>
#include <stdexcept>

#include "commands/arguments.h"

namespace tarnwick::file_manager {

namespace {

constexpr std::string_view kPathKey = "path";
constexpr std::string_view kNulByteText = "nul byte found in provided data";

bool holds_nul(const std::string& text) { return text.find('\0') != std::string::npos; }

void reveal(FileExplorer& explorer, commands::CommandRequest& request) {
  std::string path;
  try {
    path = commands::required_string(request.args, kPathKey, kRevealPathCommand);
  } catch (const commands::InvalidArgs& error) {
    request.responder.reject(error.what());
    return;
  }
  // Checked before the file system is asked: the system would read the text
  // only up to the NUL and answer for another path.
  if (holds_nul(path)) {
    request.responder.reject(std::string(kNulByteText));
    return;
  }

  try {
    explorer.launch(decide_reveal(path, names_a_file(path)));
  } catch (const std::exception& error) {
    // Not only a LaunchError: whatever the explorer throws settles the call.
    request.responder.reject(error.what());
    return;
  }
  request.responder.resolve(nullptr);
}

}  // namespace

bool names_a_file(const std::string& path) {
  // The empty path is false without asking stat. The NUL check also covers a direct caller, since
  // c_str() would end the text at the NUL.
  if (path.empty() || holds_nul(path)) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // Only a folder that stat finds is false; any other kind it finds, not just a regular file,
  // counts as a file.
  return !S_ISDIR(info.st_mode);
}

RevealLaunch decide_reveal(const std::string& path, bool names_a_file) {
  return RevealLaunch{names_a_file ? RevealLaunch::Kind::show_file_selected
                                   : RevealLaunch::Kind::open_with_default_handler,
                      path};
}

commands::CommandHandler make_host_command_handler(std::shared_ptr<FileExplorer> explorer) {
  if (!explorer) throw std::invalid_argument("reveal_path needs a file explorer");
  return [explorer = std::move(explorer)](commands::CommandRequest& request) {
    if (request.name != kRevealPathCommand) return false;
    reveal(*explorer, request);
    return true;
  };
}

}  // namespace tarnwick::file_manager
