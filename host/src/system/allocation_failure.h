// Running out of memory is fatal everywhere in the process. This program
// replaces the global operator new and delete (allocation_failure.cpp):
// every throwing form that cannot get its memory calls fail_allocation
// instead of throwing std::bad_alloc.
//
// The nothrow forms keep their contract and return nullptr: only callers
// that handle the failure ask for them (the standard library's temporary
// buffers fall back to smaller ones or to an in-place algorithm), and this
// program's own code never does.
#pragma once

#include <cstddef>

namespace tarnwick::system {

// Writes "memory allocation of <size> bytes failed" and a newline to the
// error stream and ends the process at once with std::abort: no unwinding,
// no exit handlers, not the start-up failure status 101. Allocates nothing,
// so it is safe to call when memory is exhausted, from any thread.
[[noreturn]] void fail_allocation(std::size_t size) noexcept;

}  // namespace tarnwick::system
