// Answers to asset URLs away from the GTK main thread: resolving the path,
// opening the file and reading its first bytes may wait on the disk (a slow
// or network file system), so they run on a GIO worker thread, and the body
// is streamed from the file by GIO's workers as the web view reads it.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtk_shell/gobject_ptr.h"
#include "local_assets/allowed_paths.h"
#include "local_assets/asset_protocol.h"

namespace tarnwick::gtk_shell {

struct StreamedAsset {
  int status = 200;
  std::string content_type;
  std::vector<local_assets::AssetHeader> headers;
  GObjectPtr<GInputStream> body;  // yields exactly length bytes, or fails
  std::int64_t length = 0;
};

struct AssetRequest {
  std::string encoded_path;  // as the web view reports it
  std::optional<std::string> range_header;
  std::string page_origin;
};

// Either an answer, or the text of the failure that kept one from being made.
struct AssetOutcome {
  std::optional<StreamedAsset> answer;
  std::string failure;
};

// Main thread (or any thread whose thread-default main context runs). Returns
// at once; done is called later on that same context, exactly once, with the
// answer_asset_request answer for the request. done must not throw.
void answer_asset_in_background(AssetRequest request,
                                std::shared_ptr<const local_assets::AllowedPaths> allowed,
                                std::function<void(AssetOutcome)> done);

}  // namespace tarnwick::gtk_shell
