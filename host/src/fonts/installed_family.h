// Which family of a font stack the machine has, asked of fontconfig once.
#pragma once

#include <fontconfig/fontconfig.h>

#include <span>
#include <string>
#include <string_view>

namespace tarnwick::fonts {

// The first family of the stack of which fontconfig lists a font; a generic
// family stands for the family that fontconfig matches for it. Empty when
// none of the stack is found (fontconfig without a single font). config is
// the fontconfig configuration to ask, nullptr for the process's own (built
// on first use). Costs one font listing per family named before the one returned;
// any thread may call.
[[nodiscard]] std::string first_installed_family(std::span<const std::string_view> stack,
                                                 FcConfig* config = nullptr);

}  // namespace tarnwick::fonts
