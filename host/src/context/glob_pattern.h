// A glob pattern matched against a whole label.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::context {

class GlobPattern {
 public:
  // Throws std::invalid_argument for a pattern that cannot be used.
  explicit GlobPattern(std::string pattern);

  // True when the pattern matches the whole of label.
  bool matches(std::string_view label) const;
  const std::string& text() const { return pattern_; }

  bool operator==(const GlobPattern& other) const = default;

 private:
  std::string pattern_;
};

}  // namespace tarnwick::context
