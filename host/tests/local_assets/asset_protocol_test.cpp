/*
 * Tests how asset requests are answered. answer_asset_request decodes a URL path and uses
 * decide_asset_path to check whether AllowedPaths admits the file it leads to.
 * answer_decided_asset then opens that file and answers with a status, headers, a content type and
 * either an open file with offset and length or an in-memory body. decide_range parses a Range
 * header on its own and caps every part at kRangeLimit. The fixture fills a Pictures scope with
 * files, links that stay inside or leave it, device links and a named pipe. body_of reads whatever
 * an answer carries so tests can compare bytes.
 */
#include "local_assets/asset_protocol.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "common/resident_memory.h"
#include "common/temporary_folder.h"
#include "common/uri_component.h"

namespace tarnwick::local_assets {
namespace {

namespace fs = std::filesystem;
using testing::encode_uri_component;
using testing::resident_bytes;

// Every answer, errors included, must carry this origin in Access-Control-Allow-Origin.
constexpr std::string_view kOrigin = "tarnwick://localhost";
// A PNG signature and a little more, so that the type comes from the bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "0123456789abcdef";

// What the page's convertFileSrc puts behind "asset://localhost/".
// What the answer sends: the part of the file it names, else its text.
std::vector<std::uint8_t> body_of(const AssetResponse& response) {
  // Without an open file the answer's bytes sit in body, as for errors and refusals.
  if (!response.file) return response.body;
  std::vector<std::uint8_t> bytes(response.length);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // pread reads at an absolute offset, starting at the answer's offset, and never moves the
    // descriptor's position. A partial read continues from where it stopped.
    const ssize_t got = ::pread(response.file.get(), bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(response.offset + done));
    // End of file or an error ends the loop, and the resize trims the buffer, so a short file
    // yields a short body rather than trailing zeros.
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

std::string body_text(const AssetResponse& response) {
  const std::vector<std::uint8_t> bytes = body_of(response);
  return std::string(bytes.begin(), bytes.end());
}

class AssetProtocolTest : public ::testing::Test {
 protected:
  AssetProtocolTest() {
    pictures_ = folder_.make_folder("Pictures");
    folder_.write("Pictures/cover.png", kPng);
    folder_.write("Pictures/my cover #1 100%.txt", "plain words");
    folder_.write("Pictures/albums/in album.txt", "in an album");
    folder_.write("outside/secret.txt", "secret");
    // These links cover the cases: escape.txt and "way out" lead outside the scope, alias.png and
    // "album link" stay inside, and zero and random lead to devices.
    fs::create_symlink(folder_.path() / "outside/secret.txt", pictures_ / "escape.txt");
    fs::create_symlink(pictures_ / "cover.png", pictures_ / "alias.png");
    fs::create_directory_symlink(pictures_ / "albums", pictures_ / "album link");
    fs::create_directory_symlink(folder_.path() / "outside", pictures_ / "way out");
    fs::create_symlink("/dev/zero", pictures_ / "zero");
    fs::create_symlink("/dev/urandom", pictures_ / "random");
    // The pipe is a non-regular file inside the scope; without it the fixture cannot be built, so
    // it throws.
    if (::mkfifo((pictures_ / "pipe").c_str(), 0600) != 0) throw std::runtime_error("no mkfifo");
    allowed_ = std::make_unique<AllowedPaths>(
        std::vector<std::string>{resolve_scope_pattern("$PICTURE/**", pictures_)});
  }

  // The URL path as the web view hands it over: "/" + the encoded path.
  std::string url_path(const fs::path& path) const {
    // The whole path is encoded, separators included, as the web view sends it.
    return "/" + encode_uri_component(path.string());
  }

  AssetResponse get(const fs::path& path,
                    std::optional<std::string_view> range = std::nullopt) const {
    return answer_asset_request(url_path(path), range, *allowed_, kOrigin);
  }

  tarnwick::testing::TemporaryFolder folder_;
  fs::path pictures_;
  std::unique_ptr<AllowedPaths> allowed_;
};

TEST_F(AssetProtocolTest, AnswersByWhereThePathLeads) {
  struct Case {
    std::string name;
    std::string url_path;
    int status;
    std::string body;
  };
  const std::string pictures = pictures_.string();
  // Any ".." component gets 403, encoded or not, even when it would stay inside. A missing file
  // gets 404 inside the scope but 403 outside it. Folders and pipes get 500 with a reason. A
  // doubly encoded ".." is decoded once to a literal "%2E%2E" name that does not exist, giving
  // 404.
  const Case cases[] = {
      {"file in scope", url_path(pictures_ / "cover.png"), 200, kPng},
      {"link within scope", url_path(pictures_ / "alias.png"), 200, kPng},
      {"name with blanks and escapes", url_path(pictures_ / "my cover #1 100%.txt"), 200,
       "plain words"},
      {"path sent unencoded", pictures + "/cover.png", 200, kPng},
      {"parent component", url_path(pictures_ / "../outside/secret.txt"), 403, ""},
      {"encoded parent component", pictures + "/%2E%2E/outside/secret.txt", 403, ""},
      {"parent component that stays inside", url_path(pictures_ / "albums/../cover.png"), 403, ""},
      {"outside the scope", url_path(folder_.path() / "outside/secret.txt"), 403, ""},
      {"link escaping the scope", url_path(pictures_ / "escape.txt"), 403, ""},
      {"folder link within scope", url_path(pictures_ / "album link/in album.txt"), 200,
       "in an album"},
      {"folder link escaping the scope", url_path(pictures_ / "way out/secret.txt"), 403, ""},
      {"missing in scope", url_path(pictures_ / "gone.png"), 404, ""},
      {"missing outside the scope", url_path(folder_.path() / "outside/gone.png"), 403, ""},
      {"NUL byte", url_path(pictures_ / "cover.png") + "%00.txt", 403, ""},
      {"relative path", encode_uri_component("Pictures/cover.png"), 403, ""},
      {"folder in scope", url_path(pictures_ / "albums"), 500, "Is a directory"},
      {"encoded separators", encode_uri_component(pictures) + "%2Fcover.png", 200, kPng},
      {"encoded separators around a parent",
       encode_uri_component(pictures) + "%2F%2e%2e%2Foutside%2Fsecret.txt", 403, ""},
      {"doubly encoded parent", pictures + "/%252E%252E/outside/secret.txt", 404, ""},
      {"named pipe in scope", url_path(pictures_ / "pipe"), 500, "not a regular file"},
      {"link to a device", url_path(pictures_ / "zero"), 403, ""},
      {"link to the random device", url_path(pictures_ / "random"), 403, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssetResponse response =
        answer_asset_request(c.url_path, std::nullopt, *allowed_, kOrigin);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(body_text(response), c.body);
    // The origin header appears on successes and refusals alike.
    EXPECT_EQ(response.header("Access-Control-Allow-Origin"), std::string(kOrigin));
  }
}

// The path is checked; then a folder on the way, or the file, is swapped for
// a link to the same names outside (as a rename that exchanges the two does
// at any moment); then the checked path is opened.
TEST_F(AssetProtocolTest, LinkSwappedInAfterTheCheckIsNotFollowed) {
  // Both paths are canonical so that decision.file can be compared with the requested path.
  const fs::path root = fs::canonical(folder_.path());
  const fs::path pictures = fs::canonical(pictures_);
  folder_.write("Pictures/sub/pic.txt", "inside");
  folder_.write("outside/pic.txt", "outside");
  folder_.write("elsewhere/sub/pic.txt", "elsewhere");
  folder_.write("Documents/picked.txt", "picked");
  folder_.write("other/picked.txt", "other");
  allowed_->allow_file(root / "Documents/picked.txt");
  struct Case {
    std::string name;
    fs::path requested;
    std::string body;
    fs::path swapped;
    fs::path link_target;
  };
  // Each case names the entry to swap and the outside target for the link that replaces it.
  const Case cases[] = {
      {"a folder in Pictures", pictures / "sub/pic.txt", "inside", pictures / "sub",
       root / "outside"},
      {"the Pictures folder", pictures / "sub/pic.txt", "inside", pictures, root / "elsewhere"},
      {"the file", pictures / "sub/pic.txt", "inside", pictures / "sub/pic.txt",
       root / "outside/pic.txt"},
      {"the folder of a picked file", root / "Documents/picked.txt", "picked", root / "Documents",
       root / "other"},
  };
  const fs::path link = root / "link";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssetPathDecision decision = decide_asset_path(url_path(c.requested), *allowed_);
    ASSERT_EQ(decision.file, c.requested);
    // Before the swap, the decided path opens and yields its real content.
    EXPECT_EQ(body_text(answer_decided_asset(decision, std::nullopt, kOrigin)), c.body);

    fs::create_symlink(c.link_target, link);
    // RENAME_EXCHANGE swaps the real entry and the link in one step, so the checked path now
    // passes through a symlink. The second exchange puts the tree back before the link is removed
    // for the next case.
    ASSERT_EQ(::renameat2(AT_FDCWD, c.swapped.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
    const AssetResponse response = answer_decided_asset(decision, std::nullopt, kOrigin);
    ASSERT_EQ(::renameat2(AT_FDCWD, c.swapped.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
    fs::remove(link);

    // A 403 with no file shows that opening refuses a link anywhere along the checked path, not
    // only at its last name.
    EXPECT_EQ(response.status, 403);
    EXPECT_EQ(body_text(response), "");
    EXPECT_FALSE(response.file);
  }
}

TEST_F(AssetProtocolTest, TypesTheFileByItsBytesThenItsName) {
  EXPECT_EQ(get(pictures_ / "cover.png").content_type, "image/png");
  EXPECT_EQ(get(pictures_ / "my cover #1 100%.txt").content_type, "text/plain");
  // A ranged answer is still typed from the file's first bytes.
  EXPECT_EQ(get(pictures_ / "cover.png", "bytes=10-12").content_type, "image/png");
}

TEST(DecideRange, CutsEveryRangeToTheLimit) {
  using Kind = RangeDecision::Kind;
  // kHuge is 40 GiB, 42949672960 bytes, so its last byte is at 42949672959.
  constexpr std::uint64_t kHuge = std::uint64_t{40} << 30;
  constexpr std::uint64_t kLimit = kRangeLimit;
  struct Case {
    std::optional<std::string_view> header;
    std::uint64_t size;
    Kind kind;
    std::uint64_t first;
    std::uint64_t length;
  };
  // "-100" starts at kHuge - 100, and "42949672959-" gets the single last byte. Open, overlong or
  // whole-file ranges are all cut to kLimit. A start at or past the size, or any range on an empty
  // file, is unsatisfiable. Several ranges, 2^64 overflow and malformed headers fall back to the
  // whole file.
  const Case cases[] = {
      {std::nullopt, kHuge, Kind::whole, 0, 0},
      {"bytes=0-", kHuge, Kind::part, 0, kLimit},
      {"bytes=0-99", kHuge, Kind::part, 0, 100},
      {"bytes=-100", kHuge, Kind::part, kHuge - 100, 100},
      {"bytes=0-42949672959", kHuge, Kind::part, 0, kLimit},
      {"bytes=1000-99999999999999", kHuge, Kind::part, 1000, kLimit},
      {"bytes=-42949672960", kHuge, Kind::part, 0, kLimit},
      {"bytes=-99999999999999", kHuge, Kind::part, 0, kLimit},
      {"bytes=42949672959-", kHuge, Kind::part, kHuge - 1, 1},
      {"bytes=42949672960-", kHuge, Kind::unsatisfiable, 0, 0},
      {"bytes=42949672960-42949672970", kHuge, Kind::unsatisfiable, 0, 0},
      {"bytes=0-0", 0, Kind::unsatisfiable, 0, 0},
      {"bytes=-1", 0, Kind::unsatisfiable, 0, 0},
      {"bytes=0-99,200-299", kHuge, Kind::whole, 0, 0},
      {"bytes=0-18446744073709551616", kHuge, Kind::whole, 0, 0},
      {"bytes=18446744073709551615-", kHuge, Kind::unsatisfiable, 0, 0},
      {"bytes=--1", kHuge, Kind::whole, 0, 0},
      {"bytes=", kHuge, Kind::whole, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header.value_or("(none)")));
    const RangeDecision decision = decide_range(c.header, c.size);
    EXPECT_EQ(decision.kind, c.kind);
    // first and length mean something only for a partial answer.
    if (c.kind != Kind::part) continue;
    EXPECT_EQ(decision.first, c.first);
    EXPECT_EQ(decision.length, c.length);
  }
}

TEST_F(AssetProtocolTest, AnswersByteRanges) {
  // 24 = 8 signature bytes + 16 characters.
  const std::string size = std::to_string(kPng.size());  // 24
  struct Case {
    std::string range;
    int status;
    std::string body;
    std::optional<std::string> content_range;
  };
  const Case cases[] = {
      {"bytes=8-11", 206, "0123", "bytes 8-11/" + size},
      {"bytes=20-", 206, "cdef", "bytes 20-23/" + size},
      {"bytes=-3", 206, "def", "bytes 21-23/" + size},
      {"bytes=22-99", 206, "ef", "bytes 22-23/" + size},
      {"bytes=-99", 206, kPng, "bytes 0-23/" + size},
      {"bytes=24-", 416, "", "bytes */" + size},
      {"bytes=-0", 416, "", "bytes */" + size},
      // Not one range we understand: the whole file, as if none was asked.
      {"bytes=0-1,4-5", 200, kPng, std::nullopt},
      {"bytes=5-2", 200, kPng, std::nullopt},
      {"lines=1-2", 200, kPng, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const AssetResponse response = get(pictures_ / "cover.png", c.range);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(body_text(response), c.body);
    EXPECT_EQ(response.header("Content-Range"), c.content_range);
    EXPECT_EQ(response.header("Access-Control-Allow-Origin"), std::string(kOrigin));
  }
  // Accept-Ranges is sent so the client knows it may ask for parts.
  EXPECT_EQ(get(pictures_ / "cover.png", "bytes=0-0").header("Accept-Ranges"), "bytes");
}

TEST_F(AssetProtocolTest, ReadsOnlyTheRangeOfAHugeFile) {
  const fs::path huge = pictures_ / "huge.bin";
  folder_.write("Pictures/huge.bin", "");
  // 2^40 is 1099511627776, so the asked bytes 1099511627000 to 1099511627003 sit near the end,
  // inside the sparse hole, and read as zeros.
  constexpr off_t kSize = off_t{1} << 40;  // 1 TiB, sparse
  if (::truncate(huge.c_str(), kSize) != 0) GTEST_SKIP() << "no sparse files here";
  const AssetResponse response = get(huge, "bytes=1099511627000-1099511627003");
  EXPECT_EQ(response.status, 206);
  EXPECT_EQ(body_of(response), std::vector<std::uint8_t>(4, 0));
  EXPECT_EQ(response.header("Content-Range"),
            "bytes 1099511627000-1099511627003/" + std::to_string(kSize));

  // Asked for everything from a point on, it answers one part at a time.
  const AssetResponse open_ended = get(huge, "bytes=1024-");
  EXPECT_EQ(open_ended.status, 206);
  // An open-ended range stops after kRangeLimit bytes, from 1024 to 1024 + kRangeLimit - 1.
  EXPECT_EQ(body_of(open_ended).size(), kRangeLimit);
  EXPECT_EQ(open_ended.header("Content-Range"),
            "bytes 1024-" + std::to_string(1024 + kRangeLimit - 1) + "/" + std::to_string(kSize));
}

// A 40 GiB file costs no disk when sparse; the answers must not cost its
// size in memory either, with or without a range.
TEST_F(AssetProtocolTest, AnswersAboutAHugeFileWithoutReadingIt) {
  // Truncating after writing kPng keeps the signature at the start, so the type can still come
  // from the bytes.
  const fs::path huge = folder_.write("Pictures/huge.png", kPng);
  constexpr std::uint64_t kSize = std::uint64_t{40} << 30;
  if (::truncate(huge.c_str(), static_cast<off_t>(kSize)) != 0) GTEST_SKIP() << "no sparse files";
  const std::string size = std::to_string(kSize);
  struct Case {
    std::optional<std::string_view> range;
    int status;
    std::uint64_t offset;
    std::uint64_t length;
    std::optional<std::string> content_range;
  };
  // "0-" ending at 4194303 means kRangeLimit is 4194304. The 200 answers carry the whole 40 GiB as
  // an open file with that length, not as a body in memory.
  const Case cases[] = {
      {std::nullopt, 200, 0, kSize, std::nullopt},
      {"bytes=0-", 206, 0, kRangeLimit, "bytes 0-4194303/" + size},
      {"bytes=0-99", 206, 0, 100, "bytes 0-99/" + size},
      {"bytes=-100", 206, kSize - 100, 100, "bytes 42949672860-42949672959/" + size},
      {"bytes=0-42949672959", 206, 0, kRangeLimit, "bytes 0-4194303/" + size},
      {"bytes=42949672960-", 416, 0, 0, "bytes */" + size},
      {"bytes=0-99,-100", 200, 0, kSize, std::nullopt},
  };
  const std::uint64_t resident_before = resident_bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.range.value_or("(none)")));
    const AssetResponse response = get(huge, c.range);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.header("Content-Range"), c.content_range);
    EXPECT_EQ(response.offset, c.offset);
    EXPECT_EQ(response.length, c.length);
    // Every answer but 416 hands over an open file.
    EXPECT_EQ(static_cast<bool>(response.file), c.status != 416);
    if (c.status != 416) {
      EXPECT_EQ(response.content_type, "image/png");
    }
  }
  // Across all cases, resident memory may grow by less than 64 MiB, far below the file's size.
  EXPECT_LT(resident_bytes(), resident_before + (std::uint64_t{64} << 20));
}

TEST_F(AssetProtocolTest, PickedDeviceIsRefused) {
  // Even explicitly picked, devices get 500 "not a regular file", so the type check applies after
  // allowance.
  allowed_->allow_file("/dev/zero");
  allowed_->allow_file("/dev/urandom");
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    SCOPED_TRACE(device);
    const AssetResponse response = get(device, "bytes=0-");
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(body_text(response), "not a regular file");
    EXPECT_FALSE(response.file);
  }
}

// Root opens any file, so the check runs in a child that gives up root's
// rights first; a normal user's child needs no change.
TEST_F(AssetProtocolTest, FileWithoutReadRightsIsRefused) {
  const fs::path locked = folder_.write("Pictures/locked.png", kPng);
  // The file gets no rights at all, while the folder above stays traversable for group and others.
  fs::permissions(locked, fs::perms::none);
  fs::permissions(folder_.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string request = url_path(locked);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // Only when running as root are the effective group, then the user, dropped to kNobody; once
    // root's user is gone the group could no longer be changed, hence the order. Exit code 3 tells
    // the parent to skip. _exit leaves without running the test framework's exit handlers in the
    // child.
    if (::geteuid() == 0 && (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0)) ::_exit(3);
    const AssetResponse response = answer_asset_request(request, std::nullopt, *allowed_, kOrigin);
    ::_exit(response.status == 403 && response.body.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit 0 means 403 with an empty body, and 1 means any other answer.
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot give up root's rights here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a file without read rights was not answered 403";
}

TEST_F(AssetProtocolTest, PickedFileOutsideTheScopeIsServed) {
  const fs::path secret = folder_.path() / "outside/secret.txt";
  EXPECT_EQ(get(secret).status, 403);
  allowed_->allow_file(secret);
  // allow_file admits a file outside the scope, and its body is served.
  EXPECT_EQ(get(secret).status, 200);
  EXPECT_EQ(body_text(get(secret)), "secret");
  // Now that the link's target is allowed, the link leads to an allowed file.
  EXPECT_EQ(get(pictures_ / "escape.txt").status, 200);
}

}  // namespace
}  // namespace tarnwick::local_assets
