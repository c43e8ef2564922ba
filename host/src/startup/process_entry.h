// What the program's run time does around its main function: the main
// thread's stack-overflow guard, a file-size limit that fails writes rather
// than the process, and a failure that escapes start-up turned
// into the start-up failure status.
#pragma once

#include <functional>

namespace tarnwick::startup {

// The name the main thread goes by in the lines below.
inline constexpr const char* kMainThreadName = "main";

// Main thread, once per process, from main(). Runs body and returns its exit
// status. The arguments are not read.
//
// A failure that escapes body writes "thread 'main' failed: " and its
// description to the error stream and ends the process with status 101.
// While body runs, a main thread that overruns its stack writes
// "thread 'main' has overflowed its stack" and aborts, where it would
// otherwise die of a bare segmentation fault; any other fault crashes as it
// would without the guard. A write past the process's file-size limit fails
// (EFBIG) rather than ending the process with SIGXFSZ.
[[nodiscard]] int process_entry(int argc, char** argv, const std::function<int()>& body);

}  // namespace tarnwick::startup
