// Fuzzes the asset-URL decision: path decoding, the scope test and range
// handling, against a small fixture folder made once. The input is a mode
// byte, then the URL path and, after the first newline, the Range header.
// The mode puts the fixture's Pictures folder in front of the path (encoded,
// plain or not at all), so that most inputs reach the file system.
//
// What must hold for every input: an answer that serves a file serves one
// of the fixture's files inside the scope, and only bytes inside it; a part
// never exceeds the range limit; the headers tell the same story as the
// answer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/uri_component.h"
#include "local_assets/allowed_paths.h"
#include "local_assets/asset_protocol.h"

namespace {

namespace fs = std::filesystem;
using tarnwick::local_assets::AllowedPaths;
using tarnwick::local_assets::AssetResponse;
using tarnwick::testing::encode_uri_component;

constexpr std::string_view kOrigin = "tarnwick://localhost";

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "asset URL invariant violated: %s\n", what);
  std::abort();
}

void expect(bool holds, const char* what) {
  if (!holds) violated(what);
}

fs::path& fixture_root() {
  static fs::path root;
  return root;
}

struct Fixture {
  fs::path root;
  fs::path pictures;
  // The regular files that the scope may serve, by device and inode.
  std::set<std::pair<dev_t, ino_t>> servable;
  AllowedPaths* allowed = nullptr;

  Fixture() {
    char pattern[] = "/tmp/tarnwick-asset-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) violated("no fixture folder");
    root = fs::canonical(pattern);
    fixture_root() = root;
    pictures = root / "Pictures";
    fs::create_directories(pictures / "albums" / "2024");
    fs::create_directories(root / "outside");
    write(pictures / "cover.png", std::string("\x89PNG\r\n\x1a\n", 8) + "0123456789abcdef");
    write(pictures / "albums" / "2024" / "note.txt", "plain words");
    write(pictures / "empty.txt", "");
    write(pictures / "100% #1.txt", "odd name");
    write(root / "outside" / "secret.txt", "secret");
    write(pictures / "sparse.bin", "");
    if (::truncate((pictures / "sparse.bin").c_str(), off_t{1} << 34) != 0) {
      violated("no sparse file");
    }
    fs::create_symlink(root / "outside" / "secret.txt", pictures / "escape.txt");
    fs::create_symlink(root / "outside", pictures / "outside-link");
    fs::create_symlink(pictures / "cover.png", pictures / "alias.png");
    fs::create_symlink("/dev/zero", pictures / "zero");
    if (::mkfifo((pictures / "pipe").c_str(), 0600) != 0) violated("no named pipe");
    for (const auto& entry : fs::recursive_directory_iterator(pictures)) {
      if (entry.is_symlink() || !entry.is_regular_file()) continue;
      struct stat info {};
      if (::stat(entry.path().c_str(), &info) == 0) servable.insert({info.st_dev, info.st_ino});
    }
    allowed =
        new AllowedPaths({tarnwick::local_assets::resolve_scope_pattern("$PICTURE/**", pictures)});
  }

  static void write(const fs::path& file, const std::string& contents) {
    std::ofstream(file, std::ios::binary) << contents;
  }
};

// Made on first use and kept for the whole run; its folder goes at exit.
const Fixture& fixture() {
  static const Fixture* made = [] {
    auto* fixture = new Fixture();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(fixture_root(), ignored);
    });
    return fixture;
  }();
  return *made;
}

void check_range_decision(std::string_view header, std::uint64_t size) {
  using Kind = tarnwick::local_assets::RangeDecision::Kind;
  const auto decision = tarnwick::local_assets::decide_range(header, size);
  if (decision.kind != Kind::part) return;
  expect(decision.length >= 1 && decision.length <= tarnwick::local_assets::kRangeLimit,
         "a part's length is 1 to the limit");
  expect(decision.first < size && decision.length <= size - decision.first,
         "a part lies inside the file");
}

void check_answer(const AssetResponse& answer) {
  expect(answer.header("Access-Control-Allow-Origin") == std::string(kOrigin),
         "every answer names the page's origin");
  const bool serves = answer.status == 200 || answer.status == 206;
  expect(serves == static_cast<bool>(answer.file), "only 200 and 206 hold the file open");
  expect(serves || answer.status == 403 || answer.status == 404 || answer.status == 416 ||
             answer.status == 500,
         "a known status");
  expect(
      answer.header("Content-Range").has_value() == (answer.status == 206 || answer.status == 416),
      "Content-Range exactly on 206 and 416");
  if (!serves) return;

  struct stat info {};
  expect(::fstat(answer.file.get(), &info) == 0, "the open file can be examined");
  expect(S_ISREG(info.st_mode), "only regular files are served");
  expect(fixture().servable.contains({info.st_dev, info.st_ino}),
         "the file served lies inside the scope");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  expect(answer.offset <= size && answer.length <= size - answer.offset,
         "the bytes served lie inside the file");
  if (answer.status == 200) {
    expect(answer.offset == 0 && answer.length == size, "200 serves the whole file");
  } else {
    expect(answer.length >= 1 && answer.length <= tarnwick::local_assets::kRangeLimit,
           "206 serves 1 byte to the limit");
    const std::string range = "bytes " + std::to_string(answer.offset) + "-" +
                              std::to_string(answer.offset + answer.length - 1) + "/" +
                              std::to_string(size);
    expect(answer.header("Content-Range") == range, "Content-Range names the part served");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Fixture& made = fixture();
  const std::uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t newline = rest.find('\n');
  const std::string_view path_part = rest.substr(0, newline);
  std::optional<std::string_view> range;
  if (newline != std::string_view::npos) range = rest.substr(newline + 1);

  std::string encoded_path;
  switch (mode % 3) {
    case 0:
      encoded_path = path_part;
      break;
    case 1:
      encoded_path = "/" + encode_uri_component(made.pictures.string()) + std::string(path_part);
      break;
    default:
      encoded_path = made.pictures.string() + "/" + std::string(path_part);
      break;
  }

  if (range) {
    // The header against file sizes around the edges as well.
    for (std::uint64_t file_size : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{24},
                                    tarnwick::local_assets::kRangeLimit, ~std::uint64_t{0}}) {
      check_range_decision(*range, file_size);
    }
  }
  check_answer(
      tarnwick::local_assets::answer_asset_request(encoded_path, range, *made.allowed, kOrigin));
  return 0;
}
