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
  const std::string subject(label);
  return fnmatch(pattern_.c_str(), subject.c_str(), 0) == 0;
}

}  // namespace tarnwick::context
