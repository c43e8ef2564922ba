#include "context/glob_pattern.h"

#include <fnmatch.h>

#include <stdexcept>

namespace tarnwick::context {

GlobPattern::GlobPattern(std::string pattern) : pattern_(std::move(pattern)) {
  if (pattern_.find('\0') != std::string::npos) {
    throw std::invalid_argument("glob pattern holds a NUL byte");
  }
}

bool GlobPattern::matches(std::string_view label) const {
  // fnmatch would see only the part before a NUL, and "main\0x" is not "main".
  if (label.find('\0') != std::string_view::npos) return false;
  const std::string subject(label);
  return fnmatch(pattern_.c_str(), subject.c_str(), 0) == 0;
}

}  // namespace tarnwick::context
