// Asset answers as the web view gets them: made on a worker, handed back
// through the main loop, and read from a stream that holds only what each
// read asks for, however large the file.
#include "gtk_shell/asset_answers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/resident_memory.h"
#include "gtk_shell/file_part_stream.h"
#include "gtk_shell/gobject_ptr.h"

namespace tarnwick::gtk_shell {
namespace {

namespace fs = std::filesystem;
using testing::resident_bytes;

// 40 << 30 is 42949672960 bytes, so 42949672959 is the last byte's offset and a range starting at
// 42949672960 lies wholly past the end.
constexpr std::uint64_t kHugeSize = std::uint64_t{40} << 30;  // sparse: costs no disk
constexpr std::string_view kOrigin = "tarnwick://localhost";
// Eight signature bytes and sixteen ASCII digits and letters, 24 bytes in all, so the file begins
// as a PNG does.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "0123456789abcdef";

// Callbacks come only through the default main context, so this blocks on it until the callback
// has set the flag.
void iterate_until(const bool& done) {
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

// Reads the stream as the web view does (asynchronously, chunk by chunk)
// until it ends, fails or limit bytes came; the count, or -1 on failure.
struct ReadResult {
  std::int64_t bytes = 0;
  std::string failure;
};

// The limit is checked only between reads, so a read may pass it by up to one 64 KiB buffer.
ReadResult read_stream(GInputStream* stream, std::uint64_t limit) {
  struct State {
    std::vector<char> buffer = std::vector<char>(64 * 1024);
    ReadResult result;
    bool finished = false;
    gssize last = 0;
  } state;
  while (!state.finished && static_cast<std::uint64_t>(state.result.bytes) < limit) {
    bool read_done = false;
    struct Step {
      State* state;
      bool* done;
    } step{&state, &read_done};
    // The step lives on this frame's stack, and this frame outlasts the callback because
    // iterate_until returns only after the callback ran.
    g_input_stream_read_async(
        stream, state.buffer.data(), state.buffer.size(), G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* step = static_cast<Step*>(data);
          ErrorSlot error;
          step->state->last =
              g_input_stream_read_finish(G_INPUT_STREAM(source), result, error.out());
          if (error) step->state->result.failure = error.get()->message;
          *step->done = true;
        },
        &step);
    iterate_until(read_done);
    // A read of 0 bytes is the end of the stream, and a negative one is a failure that turns the
    // count into -1.
    if (state.last <= 0) {
      state.finished = true;
      if (state.last < 0) state.result.bytes = -1;
    } else {
      state.result.bytes += state.last;
    }
  }
  return state.result;
}

class AssetAnswersTest : public ::testing::Test {
 protected:
  // The scope pattern admits everything below Pictures only, so files directly in root_ fall
  // outside it.
  AssetAnswersTest() {
    char pattern[] = "/tmp/tarnwick-asset-answers-XXXXXX";
    root_ = mkdtemp(pattern);
    pictures_ = root_ / "Pictures";
    fs::create_directories(pictures_);
    allowed_ = std::make_shared<local_assets::AllowedPaths>(
        std::vector<std::string>{local_assets::resolve_scope_pattern("$PICTURE/**", pictures_)});
  }
  ~AssetAnswersTest() override { fs::remove_all(root_); }

  fs::path write(const std::string& name, const std::string& contents) const {
    const fs::path file = pictures_ / name;
    std::ofstream(file, std::ios::binary) << contents;
    return file;
  }

  // The path is sent as "/" plus the absolute path. answered_during_call records whether the
  // callback had already run before answer_asset_in_background returned.
  AssetOutcome answer(const fs::path& file, std::optional<std::string> range,
                      bool* answered_during_call = nullptr) const {
    bool done = false;
    AssetOutcome outcome;
    answer_asset_in_background({"/" + file.string(), std::move(range), std::string(kOrigin)},
                               allowed_, [&](AssetOutcome got) {
                                 outcome = std::move(got);
                                 done = true;
                               });
    if (answered_during_call) *answered_during_call = done;
    iterate_until(done);
    return outcome;
  }

  fs::path root_;
  fs::path pictures_;
  std::shared_ptr<local_assets::AllowedPaths> allowed_;
};

TEST_F(AssetAnswersTest, StreamsAHugeFileWithFlatMemory) {
  const fs::path huge = write("huge.png", kPng);
  // Truncate extends the file sparsely to 40 GiB and keeps the 24 PNG bytes at its start.
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kHugeSize)), 0);
  constexpr std::uint64_t kPlainReadLimit = std::uint64_t{256} << 20;
  struct Case {
    std::optional<std::string> range;
    int status;
    std::int64_t length;
  };
  // No range gives the whole file with 200. "bytes=0-" and "bytes=1-42949672959" are capped at
  // kRangeLimit. "bytes=-100" is the last 100 bytes. A start at the size gives 416 with no body.
  // Two ranges fall back to the whole file with 200.
  const Case cases[] = {
      {std::nullopt, 200, static_cast<std::int64_t>(kHugeSize)},
      {"bytes=0-", 206, static_cast<std::int64_t>(local_assets::kRangeLimit)},
      {"bytes=0-99", 206, 100},
      {"bytes=-100", 206, 100},
      {"bytes=1-42949672959", 206, static_cast<std::int64_t>(local_assets::kRangeLimit)},
      {"bytes=42949672960-", 416, 0},
      {"bytes=0-1,5-9", 200, static_cast<std::int64_t>(kHugeSize)},
  };
  const std::uint64_t resident_before = resident_bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.value_or("(none)"));
    // The flag starts true, so the expectation below fails unless answer() finds the callback had
    // not yet run.
    bool answered_during_call = true;
    AssetOutcome outcome = answer(huge, c.range, &answered_during_call);
    EXPECT_FALSE(answered_during_call) << "the answer was made on the caller's thread";
    ASSERT_TRUE(outcome.answer) << outcome.failure;
    const StreamedAsset& asset = *outcome.answer;
    EXPECT_EQ(asset.status, c.status);
    EXPECT_EQ(asset.length, c.length);
    if (c.status == 416) continue;
    EXPECT_EQ(asset.content_type, "image/png");
    // A whole 40 GiB body is read only in part; every range to its end.
    const std::uint64_t limit =
        c.status == 200 ? kPlainReadLimit : static_cast<std::uint64_t>(asset.length) + 1;
    const ReadResult read = read_stream(asset.body.get(), limit);
    EXPECT_EQ(read.failure, "");
    EXPECT_EQ(read.bytes, c.status == 200 ? static_cast<std::int64_t>(kPlainReadLimit) : c.length);
  }
  // Both 200 cases read 256 MiB each, yet resident memory may grow by less than 64 MiB, so the
  // bodies are not held in memory.
  EXPECT_LT(resident_bytes(), resident_before + (std::uint64_t{64} << 20));
}

TEST_F(AssetAnswersTest, RefusalsAndFailuresComeBackAsAnswers) {
  struct Case {
    std::string name;
    fs::path file;
    int status;
    std::string body;
  };
  write("cover.png", kPng);
  // The pipe lies inside the scope, so it is refused for not being a regular file and not for
  // where it is.
  ASSERT_EQ(::mkfifo((pictures_ / "pipe").c_str(), 0600), 0);
  const Case cases[] = {
      {"outside", root_ / "elsewhere.png", 403, ""},
      {"missing", pictures_ / "missing.png", 404, ""},
      {"named pipe", pictures_ / "pipe", 500, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetOutcome outcome = answer(c.file, std::nullopt);
    ASSERT_TRUE(outcome.answer) << outcome.failure;
    EXPECT_EQ(outcome.answer->status, c.status);
    EXPECT_EQ(outcome.answer->length, static_cast<std::int64_t>(c.body.size()));
    // Sixteen bytes of slack would show any body longer than the one expected.
    std::vector<char> text(c.body.size() + 16);
    gsize got = 0;
    ASSERT_TRUE(g_input_stream_read_all(outcome.answer->body.get(), text.data(), text.size(), &got,
                                        nullptr, nullptr));
    EXPECT_EQ(std::string(text.data(), got), c.body);
  }
}

TEST_F(AssetAnswersTest, FileCutShortWhileSentFailsTheStream) {
  const fs::path file = write("shrinking.png", kPng + std::string(1 << 20, 'x'));
  AssetOutcome outcome = answer(file, std::nullopt);
  ASSERT_TRUE(outcome.answer) << outcome.failure;
  ASSERT_EQ(outcome.answer->status, 200);
  // The answer was made while the file held 24 bytes plus 1 MiB, and its length stays at that
  // size. The file now ends at 100 bytes, so the stream runs short.
  ASSERT_EQ(::truncate(file.c_str(), 100), 0);
  // 1 GiB is far beyond the file, so the read goes on until the stream fails.
  const ReadResult read = read_stream(outcome.answer->body.get(), std::uint64_t{1} << 30);
  EXPECT_EQ(read.bytes, -1);
  EXPECT_EQ(read.failure, "the file became shorter while it was sent");
}

TEST(FilePartStream, ReadsOnlyItsPartAndClosesTheFile) {
  char pattern[] = "/tmp/tarnwick-part-XXXXXX";
  const int fd = ::mkstemp(pattern);
  ASSERT_GE(fd, 0);
  ::unlink(pattern);
  ASSERT_EQ(::write(fd, "0123456789", 10), 10);
  {
    // Offset 3 and length 4 select "3456" out of "0123456789". The 16-byte buffer would reveal any
    // byte read past the part.
    auto stream = make_file_part_stream(system::FileDescriptor(fd), 3, 4);
    char buffer[16] = {};
    gsize got = 0;
    ASSERT_TRUE(
        g_input_stream_read_all(stream.get(), buffer, sizeof buffer, &got, nullptr, nullptr));
    EXPECT_EQ(std::string(buffer, got), "3456");
  }
  // The stream's own descriptor is gone with it: fd now names nothing.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

}  // namespace
}  // namespace tarnwick::gtk_shell
