// Whether this build runs under AddressSanitizer (tools/sanitize), which owns
// the allocator and, with UndefinedBehaviorSanitizer beside it, checks every
// load: the tests of running out of memory and of a fault skip under it.
#pragma once

namespace tarnwick::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace tarnwick::testing
