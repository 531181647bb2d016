#pragma once
// Marks memory that the engine keeps for reuse as not to be touched, in the
// address sanitizer's build, so that a late read is still caught there.

#if defined(__SANITIZE_ADDRESS__)
#define HEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEX_ASAN 1
#endif
#endif

#ifdef HEX_ASAN
#include <sanitizer/asan_interface.h>
#define HEX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define HEX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define HEX_POISON(p, n) ((void)(p), (void)(n))
#define HEX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
