// Answers to asset URLs ("asset://localhost/" + the percent-encoded absolute
// path), by which the page shows local images. Only files in the allowed set
// are ever opened; everything else is refused before the file is touched.
// The answer names the part of the file to send and holds the file open; the
// caller streams that part, so no answer holds more than a few kilobytes of
// the file in memory, whatever its size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "local_assets/allowed_paths.h"
#include "system/file_descriptor.h"

namespace tarnwick::local_assets {

// The most that one answer to a Range request sends, whatever the range
// asks; the Content-Range header tells the client where the part ends, and
// the client asks again from there.
inline constexpr std::uint64_t kRangeLimit = std::uint64_t{4} << 20;

struct RangeDecision {
  enum class Kind { whole, part, unsatisfiable };
  Kind kind = Kind::whole;
  std::uint64_t first = 0;   // for a part: its first byte
  std::uint64_t length = 0;  // for a part: 1 to kRangeLimit bytes, all inside the file
};

// What to send of a file of size bytes for the request's "Range" header.
// A single range of the forms "bytes=a-b", "bytes=a-" and "bytes=-n" is
// honoured, cut to kRangeLimit bytes from its start; a range that starts at
// or past the end (or "bytes=-0", or any range of an empty file) is
// unsatisfiable; anything else (several ranges, another unit, a text that
// does not parse) asks for the whole file, as a server may ignore a Range
// header. No file access; any thread.
[[nodiscard]] RangeDecision decide_range(std::optional<std::string_view> range_header,
                                         std::uint64_t size);

struct AssetHeader {
  std::string name;
  std::string value;
  bool operator==(const AssetHeader&) const = default;
};

struct AssetResponse {
  int status = 200;  // 200, 206, 403, 404, 416 or 500
  std::string content_type;
  // In the order they are to be sent. Every answer carries
  // "Access-Control-Allow-Origin"; 200 and 206 carry "Accept-Ranges";
  // 206 and 416 carry "Content-Range".
  std::vector<AssetHeader> headers;
  // The failure's text for 500; empty otherwise.
  std::vector<std::uint8_t> body;
  // For 200 and 206: the file, open for reading, and the bytes of it that
  // make the body (length bytes from offset, as fstat saw the file). Closed
  // for every other status.
  system::FileDescriptor file;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;

  // The value of the first header of that name (compared exactly), if any.
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

// encoded_path is the URL's path as the web view reports it, still
// percent-encoded, with or without the "/" behind the host. range_header is
// the request's "Range" header when it has one (see decide_range).
// page_origin names the origin that may read the answer
// ("tarnwick://localhost").
//
// Refusals come before the file is touched: a ".." component or a NUL byte
// (after decoding) gives 403, as does a resolved real path outside allowed.
// The file is then opened by that resolved path without following a link
// anywhere along it, so what is opened is what lies at the path that was
// checked; a link found there now (one that took the place of a folder or of
// the file since) gives 403. Then a missing file gives 404, one that cannot
// be opened for lack of rights 403, a folder, a device, a named pipe or any
// other failure 500 with the failure's text as text/plain, an unsatisfiable
// range 416. Only regular files are opened; of their contents only the first
// assets::kSniffLength bytes are read here, for the content type.
//
// Any thread; blocks for the file system's calls, so not the GTK main thread.
[[nodiscard]] AssetResponse answer_asset_request(std::string_view encoded_path,
                                                 std::optional<std::string_view> range_header,
                                                 const AllowedPaths& allowed,
                                                 std::string_view page_origin);

// The two halves of answer_asset_request, which is the one to call; apart,
// so that the file system can be changed between the check and the open.
struct AssetPathDecision {
  // The resolved path, inside the allowed set; empty when there is none.
  std::filesystem::path file;
  // With no file: the errno that kept a path that the set holds as written
  // from being resolved (answered as a failed open is), or 0 for a refusal.
  int error = 0;
};
[[nodiscard]] AssetPathDecision decide_asset_path(std::string_view encoded_path,
                                                  const AllowedPaths& allowed);
[[nodiscard]] AssetResponse answer_decided_asset(const AssetPathDecision& decision,
                                                 std::optional<std::string_view> range_header,
                                                 std::string_view page_origin);

}  // namespace tarnwick::local_assets
