// The content type the page's private host answers with.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarnwick::assets {

// The content type for a requested path and its bytes.
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace tarnwick::assets
