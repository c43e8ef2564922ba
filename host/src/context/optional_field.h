// The context's JSON forms leave an absent optional field out rather than
// writing null, and keep a present one even when it is empty.
#pragma once

#include <optional>
#include <string_view>

namespace tarnwick::context {

template <typename Json, typename T>
void put_if_present(Json& out, std::string_view key, const std::optional<T>& value) {
  if (value) out[key] = Json(*value);
}

}  // namespace tarnwick::context
