#include "local_assets/asset_protocol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "assets/content_sniffing.h"
#include "assets/content_type.h"
#include "local_assets/link_free_folder.h"
#include "text/percent_decoding.h"

namespace tarnwick::local_assets {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTextPlain = "text/plain";

bool has_parent_component(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool is_lack_of_rights(int code) { return code == EACCES || code == EPERM; }
bool is_missing(int code) { return code == ENOENT || code == ENOTDIR; }

[[nodiscard]] std::string system_text(int code) {
  return std::error_code(code, std::system_category()).message();
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

[[nodiscard]] std::optional<std::uint64_t> parse_number(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

bool unit_is_bytes(std::string_view unit) {
  constexpr std::string_view kBytes = "bytes";
  return std::ranges::equal(
      unit, kBytes, [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// first..last (inclusive) lie inside the file; the part sent starts at
// first and ends at last or where the limit cuts it. A media element asks
// "bytes=N-" and then takes what it gets, and so does any client that reads
// Content-Range, so a long video or a huge file is never sent at once.
RangeDecision part(std::uint64_t first, std::uint64_t last) {
  return {RangeDecision::Kind::part, first, std::min(last - first + 1, kRangeLimit)};
}

constexpr RangeDecision kWhole{RangeDecision::Kind::whole, 0, 0};
constexpr RangeDecision kUnsatisfiable{RangeDecision::Kind::unsatisfiable, 0, 0};

// Up to length bytes from offset; fewer when the file ends sooner.
std::vector<std::uint8_t> read_part(int fd, std::uint64_t offset, std::size_t length,
                                    std::error_code& error) {
  std::vector<std::uint8_t> bytes(length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got =
        ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::error_code(errno, std::system_category());
      return {};
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

class Answer {
 public:
  explicit Answer(std::string_view page_origin) {
    response_.headers.push_back({"Access-Control-Allow-Origin", std::string(page_origin)});
  }

  [[nodiscard]] AssetResponse status(int code) {
    response_.status = code;
    response_.content_type = kTextPlain;
    return std::move(response_);
  }

  [[nodiscard]] AssetResponse failure(const std::string& text) {
    response_.body.assign(text.begin(), text.end());
    return status(500);
  }

  // The answer for an errno from resolving or opening an allowed path.
  [[nodiscard]] AssetResponse error(int code) {
    if (is_missing(code)) return status(404);
    if (is_lack_of_rights(code)) return status(403);
    return failure(system_text(code));
  }

  // What fstatat or fstat saw when it is no regular file.
  [[nodiscard]] AssetResponse not_regular(mode_t mode) {
    // The path is already resolved, so a link in its last place can only
    // have appeared since; it is not followed out of the set.
    if (S_ISLNK(mode)) return status(403);
    if (S_ISDIR(mode)) return failure(system_text(EISDIR));
    return failure("not a regular file");
  }

  [[nodiscard]] AssetResponse unsatisfiable(std::uint64_t size) {
    response_.headers.push_back({"Content-Range", "bytes */" + std::to_string(size)});
    return status(416);
  }

  [[nodiscard]] AssetResponse file(int code, std::string content_type, system::FileDescriptor file,
                                   std::uint64_t offset, std::uint64_t length) {
    response_.status = code;
    response_.content_type = std::move(content_type);
    response_.headers.push_back({"Accept-Ranges", "bytes"});
    response_.file = std::move(file);
    response_.offset = offset;
    response_.length = length;
    return std::move(response_);
  }

  void add_header(std::string name, std::string value) {
    response_.headers.push_back({std::move(name), std::move(value)});
  }

 private:
  AssetResponse response_;
};

AssetResponse open_allowed_file(const fs::path& path, std::optional<std::string_view> range_header,
                                Answer& answer) {
  // The path was resolved when it was checked, so it holds no link: one
  // found on the way now has taken the place of a folder since, and where it
  // leads was never checked. So no link is followed, and what is opened is
  // what lies at the checked path.
  const LinkFreeFolder folder = open_folder_without_links(path.parent_path());
  if (!folder.folder) return answer.error(folder.error == ELOOP ? EACCES : folder.error);
  const fs::path name = path.has_filename() ? path.filename() : fs::path(".");

  // A device or a named pipe is refused before it is opened: opening one may
  // already do something (a tape rewinds, a terminal becomes ours).
  struct stat info {};
  if (::fstatat(folder.folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return answer.error(errno);
  }
  if (!S_ISREG(info.st_mode)) return answer.not_regular(info.st_mode);

  // O_NOFOLLOW and O_NONBLOCK keep a link or a pipe swapped in since fstatat
  // from leading outside the set or stalling the caller; fstat then judges
  // the file that was really opened.
  system::FileDescriptor file(
      ::openat(folder.folder.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file) {
    const int code = errno;
    return answer.error(code == ELOOP ? EACCES : code);
  }
  if (::fstat(file.get(), &info) != 0) return answer.error(errno);
  if (!S_ISREG(info.st_mode)) return answer.not_regular(info.st_mode);
  const auto size = static_cast<std::uint64_t>(info.st_size);

  const RangeDecision range = decide_range(range_header, size);
  if (range.kind == RangeDecision::Kind::unsatisfiable) return answer.unsatisfiable(size);

  std::error_code error;
  const auto sniff_length =
      static_cast<std::size_t>(std::min<std::uint64_t>(assets::kSniffLength, size));
  const std::vector<std::uint8_t> sniffed = read_part(file.get(), 0, sniff_length, error);
  if (error) return answer.failure(error.message());
  std::string type = assets::content_type_for(path.string(), sniffed);

  if (range.kind == RangeDecision::Kind::whole) {
    return answer.file(200, std::move(type), std::move(file), 0, size);
  }
  const std::uint64_t last = range.first + range.length - 1;
  answer.add_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                         std::to_string(last) + "/" + std::to_string(size));
  return answer.file(206, std::move(type), std::move(file), range.first, range.length);
}

}  // namespace

RangeDecision decide_range(std::optional<std::string_view> range_header, std::uint64_t size) {
  if (!range_header) return kWhole;
  const std::string_view header = trim(*range_header);
  const std::size_t equals = header.find('=');
  if (equals == std::string_view::npos || !unit_is_bytes(trim(header.substr(0, equals)))) {
    return kWhole;
  }
  const std::string_view range_text = trim(header.substr(equals + 1));
  if (range_text.find(',') != std::string_view::npos) return kWhole;
  const std::size_t dash = range_text.find('-');
  if (dash == std::string_view::npos) return kWhole;
  const std::string_view first_text = trim(range_text.substr(0, dash));
  const std::string_view last_text = trim(range_text.substr(dash + 1));

  if (first_text.empty()) {
    const auto suffix = parse_number(last_text);
    if (!suffix) return kWhole;
    if (*suffix == 0 || size == 0) return kUnsatisfiable;
    return part(size - std::min(*suffix, size), size - 1);
  }
  const auto first = parse_number(first_text);
  if (!first) return kWhole;
  std::optional<std::uint64_t> last;
  if (!last_text.empty()) {
    last = parse_number(last_text);
    if (!last || *last < *first) return kWhole;
  }
  if (*first >= size) return kUnsatisfiable;
  return part(*first, std::min(last.value_or(size - 1), size - 1));
}

std::optional<std::string> AssetResponse::header(std::string_view name) const {
  for (const AssetHeader& entry : headers) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

AssetPathDecision decide_asset_path(std::string_view encoded_path, const AllowedPaths& allowed) {
  // The URL's own "/" and the encoded path's leading "/" arrive together.
  std::string decoded = text::percent_decode(encoded_path);
  const std::size_t first_kept = decoded.find_first_not_of('/');
  if (first_kept > 1 && first_kept != std::string::npos) decoded.erase(0, first_kept - 1);

  // A NUL byte would cut the path short in every system call, so the path
  // checked here would not be the one opened.
  if (decoded.find('\0') != std::string::npos || has_parent_component(decoded)) return {};
  const fs::path requested(decoded);
  if (!requested.is_absolute()) return {};

  std::error_code error;
  fs::path real = fs::weakly_canonical(requested, error);
  if (error) {
    // Where the path leads is unknown; only a path that lies in the set as
    // written learns why it cannot be read.
    if (!allowed.is_allowed(requested.lexically_normal())) return {};
    return {fs::path(), error.value()};
  }
  if (!allowed.is_allowed(real)) return {};
  return {std::move(real), 0};
}

AssetResponse answer_decided_asset(const AssetPathDecision& decision,
                                   std::optional<std::string_view> range_header,
                                   std::string_view page_origin) {
  Answer answer(page_origin);
  if (decision.file.empty()) {
    return decision.error == 0 ? answer.status(403) : answer.error(decision.error);
  }
  return open_allowed_file(decision.file, range_header, answer);
}

AssetResponse answer_asset_request(std::string_view encoded_path,
                                   std::optional<std::string_view> range_header,
                                   const AllowedPaths& allowed, std::string_view page_origin) {
  return answer_decided_asset(decide_asset_path(encoded_path, allowed), range_header, page_origin);
}

}  // namespace tarnwick::local_assets
