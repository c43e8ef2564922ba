// This process's resident memory, for tests that check a large answer is
// streamed rather than held.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace tarnwick::testing {

// VmRSS in bytes; 0 when /proc does not say.
inline std::uint64_t resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

}  // namespace tarnwick::testing
