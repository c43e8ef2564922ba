/*
 * Records launches instead of starting them. Each launch becomes one JSON object, its kind named
 * by kind_name and its path dumped with invalid UTF-8 replaced, and is appended as a line to the
 * log under the mutex.
 */
#include "common/recording_file_explorer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tarnwick::testing {

namespace {

// Values outside the two enumerators give "unknown".
std::string_view kind_name(file_manager::RevealLaunch::Kind kind) {
  switch (kind) {
    case file_manager::RevealLaunch::Kind::show_file_selected:
      return "show_file_selected";
    case file_manager::RevealLaunch::Kind::open_with_default_handler:
      return "open_with_default_handler";
  }
  return "unknown";
}

}  // namespace

RecordingFileExplorer::RecordingFileExplorer(std::filesystem::path log_file)
    : log_file_(std::move(log_file)) {}

void RecordingFileExplorer::launch(const file_manager::RevealLaunch& launch) {
  if (log_file_.empty()) return;
  nlohmann::ordered_json line;
  line["kind"] = std::string(kind_name(launch.kind));
  line["path"] = launch.path;
  // A path that is not UTF-8 is still recorded, with replacement characters.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  // The lock covers opening, writing and flushing, so lines of concurrent launches do not
  // interleave.
  std::lock_guard lock(mutex_);
  std::ofstream log(log_file_, std::ios::app);
  if (log) log << text << '\n' << std::flush;
  // Checked after the write, so a failed open and a failed write both throw.
  if (!log) {
    throw file_manager::LaunchError("cannot write the reveal log " + log_file_.string() + ": " +
                                    std::strerror(errno));
  }
}

}  // namespace tarnwick::testing
