/*
 * Replaces the replaceable global operator new and delete forms. The throwing forms allocate with
 * malloc or posix_memalign. When memory runs out, they write "memory allocation of N bytes failed"
 * to standard error and abort instead of throwing std::bad_alloc. The nothrow forms return null
 * instead. Every delete releases through free. A zero-byte request asks for one byte, so a
 * successful new returns a non-null pointer.
 */
#include "system/allocation_failure.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <new>
#include <string_view>

namespace tarnwick::system {

namespace {

// A write error is left unanswered: the process ends on the next line
// either way, and there is nowhere else to report it.
void write_to_stderr(const char* text, std::size_t length) noexcept {
  // write may take only part of the text, so the loop continues. EINTR retries, and any other
  // error stops writing.
  while (length > 0) {
    ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

void* allocate(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
  // posix_memalign requires a power of two that is a multiple of sizeof(void*). Raising a smaller
  // alignment, such as 4 on a 64-bit target, to 8 keeps the call from failing with EINVAL.
  std::size_t bytes = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  void* memory = nullptr;
  // posix_memalign reports failure by its return value, not through errno, and that case becomes
  // null here.
  if (::posix_memalign(&memory, bytes, size == 0 ? 1 : size) != 0) return nullptr;
  return memory;
}

void* allocate_or_fail(std::size_t size) {
  void* memory = allocate(size);
  // fail_allocation aborts, so a null pointer never reaches the caller.
  if (memory == nullptr) fail_allocation(size);
  return memory;
}

void* allocate_aligned_or_fail(std::size_t size, std::align_val_t alignment) {
  void* memory = allocate_aligned(size, alignment);
  if (memory == nullptr) fail_allocation(size);
  return memory;
}

}  // namespace

void fail_allocation(std::size_t size) noexcept {
  constexpr std::string_view kStart = "memory allocation of ";
  constexpr std::string_view kEnd = " bytes failed\n";
  // A stack buffer, since the heap has just failed: 21 bytes of kStart, up to 20 digits and 14
  // bytes of kEnd.
  char line[kStart.size() + 20 + kEnd.size()];  // 20 digits hold any 64-bit size
  char* end = std::copy(kStart.begin(), kStart.end(), line);
  // The digit space is bounded to leave room for kEnd. Example: size 4096 writes four characters.
  end = std::to_chars(end, line + sizeof line - kEnd.size(), size).ptr;
  end = std::copy(kEnd.begin(), kEnd.end(), end);
  write_to_stderr(line, static_cast<std::size_t>(end - line));
  // abort ends the process without unwinding, so no destructor runs on a heap that may be
  // exhausted.
  std::abort();
}

}  // namespace tarnwick::system

// The replaceable global allocation functions, every standard form.

void* operator new(std::size_t size) { return tarnwick::system::allocate_or_fail(size); }
void* operator new[](std::size_t size) { return tarnwick::system::allocate_or_fail(size); }

void* operator new(std::size_t size, std::align_val_t alignment) {
  return tarnwick::system::allocate_aligned_or_fail(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return tarnwick::system::allocate_aligned_or_fail(size, alignment);
}

// The nothrow forms return null on failure instead of aborting, as callers of these forms expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return tarnwick::system::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return tarnwick::system::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return tarnwick::system::allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return tarnwick::system::allocate_aligned(size, alignment);
}

// malloc and posix_memalign memory alike is released by free.

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
// The sized forms ignore the size, since free needs only the pointer.
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
