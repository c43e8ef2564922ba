// A file explorer that starts nothing and records each launch instead, for
// the test hosts (TARNWICK_TEST_REVEAL_LOG=FILE).
#pragma once

#include <filesystem>
#include <mutex>

#include "file_manager/file_explorer.h"

namespace tarnwick::testing {

// Each launch appends one line of JSON to the log file:
//   {"kind":"show_file_selected","path":"/home/me/cover.png"}
//   {"kind":"open_with_default_handler","path":"https://example.com"}
// "kind" is what would have been started (the file manager with the file
// selected, or the desktop's default handler) and "path" the text it would
// have been given, exactly as the page sent it. A launch succeeds once its
// line is written; when the log cannot be written it throws
// file_manager::LaunchError with the reason. An empty log path records
// nothing and succeeds.
//
// Any thread; lines are written whole and in the order of the launches.
class RecordingFileExplorer final : public file_manager::FileExplorer {
 public:
  explicit RecordingFileExplorer(std::filesystem::path log_file);

  void launch(const file_manager::RevealLaunch& launch) override;

 private:
  std::mutex mutex_;
  std::filesystem::path log_file_;
};

}  // namespace tarnwick::testing
