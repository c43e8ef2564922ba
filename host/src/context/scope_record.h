// A scope value of the file-system namespace: one folder pattern made of a
// base-folder variable ("$APPCONFIG"), alone or followed by "/*" or "/**".
// The catalogue holds these in their JSON form; nothing applies them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tarnwick::context {

struct ScopeRecord {
  std::string path;
  bool operator==(const ScopeRecord&) const = default;
};

// The JSON form is an object with exactly one member, "path".
inline void to_json(nlohmann::json& out, const ScopeRecord& record) {
  out = nlohmann::json::object();
  out["path"] = record.path;
}

}  // namespace tarnwick::context
