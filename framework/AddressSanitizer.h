#pragma once
// KORVEL_ASAN is defined when AddressSanitizer instruments the build (gcc and clang announce
// it differently), and then its interface for marking memory is included.
#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_ASAN 1
#endif
#endif
#ifdef KORVEL_ASAN
#include <sanitizer/asan_interface.h>
#endif
