// Answers to asset URLs ("asset://localhost/" + the percent-encoded absolute
// path), by which the page shows local images. Only files in the allowed set
// are ever read; everything else is refused before the file is opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/allowed_paths.h"

namespace tarnwick::shell {

// The most that an open-ended range ("bytes=a-") is answered with at once;
// the Content-Range header tells the client where the part ends.
inline constexpr std::uint64_t kOpenRangeLimit = std::uint64_t{4} << 20;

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
  std::vector<std::uint8_t> body;  // the file's bytes, or the failure's text for 500

  // The value of the first header of that name (compared exactly), if any.
  std::optional<std::string> header(std::string_view name) const;
};

// encoded_path is the URL's path as the web view reports it, still
// percent-encoded, with or without the "/" behind the host. range_header is
// the request's "Range" header when it has one; a single range of the forms
// "bytes=a-b", "bytes=a-" and "bytes=-n" is honoured (an open-ended one up
// to kOpenRangeLimit bytes), anything else is ignored and the whole file is
// sent. page_origin names the origin that may read the answer
// ("tarnwick://localhost").
//
// Refusals come before the file is touched: a ".." component or a NUL byte
// (after decoding) gives 403, as does a resolved real path outside allowed. Then a missing
// file gives 404, one that cannot be opened for lack of rights 403, any other
// failure 500 with the failure's text as text/plain, an unsatisfiable range
// 416. A range request reads only the bytes asked for (and the first few
// kilobytes for the content type).
//
// Any thread; blocks for the file's reads.
AssetResponse answer_asset_request(std::string_view encoded_path,
                                   std::optional<std::string_view> range_header,
                                   const AllowedPaths& allowed, std::string_view page_origin);

}  // namespace tarnwick::shell
