/*
 * Checks how allocation failure ends the process: every throwing form of operator new, plain or
 * 64-byte aligned, single or array, must abort with a line naming the requested byte count, the
 * nothrow forms must answer nullptr, and ordinary allocations must keep their alignment. Each form
 * is reached through a function pointer in a table so one loop covers them all. Tests that request
 * an absurd size skip under AddressSanitizer, whose malloc reports such sizes itself.
 */
#include "system/allocation_failure.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "common/address_sanitizer.h"

namespace tarnwick::system {
namespace {

// AddressSanitizer's malloc reports a size beyond its limit as an error
// instead of answering null: neither fail_allocation nor a nullptr is reached.
constexpr const char* kAsanRefusesAbsurdSizes =
    "under AddressSanitizer an absurd malloc is a sanitizer error, not a null answer";

// Far beyond any address space, so malloc refuses at once.
constexpr std::size_t kAbsurdSize = std::size_t{1} << 62;

// Keeps the compiler from dropping an allocation whose result is unused.
void* volatile g_sink = nullptr;

// One allocation function under test, with the label that SCOPED_TRACE or the failure message
// shows.
struct AllocationForm {
  const char* name;
  void* (*allocate)(std::size_t);
};

// Each form must end in the abort line rather than a thrown std::bad_alloc.
const AllocationForm kThrowingForms[] = {
    {"new", [](std::size_t n) { return ::operator new(n); }},
    {"new[]", [](std::size_t n) { return ::operator new[](n); }},
    {"aligned new", [](std::size_t n) { return ::operator new (n, std::align_val_t{64}); }},
    {"aligned new[]", [](std::size_t n) { return ::operator new[](n, std::align_val_t{64}); }},
};

// Nothrow counterparts, which must still answer nullptr instead of aborting.
const AllocationForm kNothrowForms[] = {
    {"new nothrow", [](std::size_t n) { return ::operator new(n, std::nothrow); }},
    {"new[] nothrow", [](std::size_t n) { return ::operator new[](n, std::nothrow); }},
    {"aligned new nothrow",
     [](std::size_t n) { return ::operator new (n, std::align_val_t{64}, std::nothrow); }},
    {"aligned new[] nothrow",
     [](std::size_t n) { return ::operator new[](n, std::align_val_t{64}, std::nothrow); }},
};

// The threadsafe style re-executes the test binary for each death test instead of only forking, so
// the child starts single-threaded.
class AllocationFailureDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The default operator new would throw std::bad_alloc and end in
// std::terminate, which aborts too, but with another message.
TEST_F(AllocationFailureDeathTest, EveryThrowingFormEndsTheProcessWithTheLine) {
  if (tarnwick::testing::kUnderAddressSanitizer) GTEST_SKIP() << kAsanRefusesAbsurdSizes;
  // kAbsurdSize is 2^62, which the expected line prints as 4611686018427387904.
  for (const auto& form : kThrowingForms) {
    SCOPED_TRACE(form.name);
    EXPECT_EXIT(g_sink = form.allocate(kAbsurdSize), ::testing::KilledBySignal(SIGABRT),
                "^memory allocation of 4611686018427387904 bytes failed\n$");
  }
}

TEST_F(AllocationFailureDeathTest, NoExceptionReachesACatchBlock) {
  if (tarnwick::testing::kUnderAddressSanitizer) GTEST_SKIP() << kAsanRefusesAbsurdSizes;
  EXPECT_EXIT(
      {
        try {
          // std::vector allocates through operator new; the catch-all would exit 0, so only the
          // abort with the line passes, showing that no exception was thrown.
          std::vector<char> huge(kAbsurdSize);
          g_sink = huge.data();
        } catch (...) {
          std::exit(0);
        }
      },
      ::testing::KilledBySignal(SIGABRT), "memory allocation of 4611686018427387904 bytes failed");
}

TEST_F(AllocationFailureDeathTest, LineNamesTheSizeInDecimal) {
  struct Case {
    std::size_t size;
    const char* line;
  };
  // Both ends of the size range, 0 and SIZE_MAX, must print as plain decimal; calling
  // fail_allocation directly needs no absurd malloc, so this test also runs under
  // AddressSanitizer.
  const Case kCases[] = {
      {0, "^memory allocation of 0 bytes failed\n$"},
      {std::numeric_limits<std::size_t>::max(),
       "^memory allocation of 18446744073709551615 bytes failed\n$"},
  };
  for (const auto& c : kCases) {
    EXPECT_EXIT(fail_allocation(c.size), ::testing::KilledBySignal(SIGABRT), c.line);
  }
}

TEST(AllocationFailure, NothrowFormsAnswerNullptr) {
  if (tarnwick::testing::kUnderAddressSanitizer) GTEST_SKIP() << kAsanRefusesAbsurdSizes;
  for (const auto& form : kNothrowForms) {
    // A nothrow form must hand back null and let the process go on, so the loop reaches every
    // form.
    void* memory = form.allocate(kAbsurdSize);
    EXPECT_EQ(memory, nullptr) << form.name;
  }
}

// alignas(256) makes new and new[] take the aligned allocation path whenever 256 exceeds the
// default new alignment.
struct alignas(256) WideAligned {
  std::uint8_t bytes[256];
};

TEST(AllocationFailure, AllocationsSucceedWithTheirAlignment) {
  auto* wide = new WideAligned;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 256, 0u);
  delete wide;
  auto* wides = new WideAligned[3];
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wides) % 256, 0u);
  delete[] wides;

  // Zero-byte requests must still yield distinct non-null pointers, as the standard requires of
  // operator new.
  void* first = ::operator new(0);
  void* second = ::operator new(0);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(first, second);
  ::operator delete(first);
  ::operator delete(second);
}

}  // namespace
}  // namespace tarnwick::system
