#pragma once
// A hint for passes over many objects reached through pointers: start loading
// an object a few steps ahead, so that its memory has arrived when it is used.

#include "platform/core/prefetch_span.h"

namespace hex {

// Asks the processor to start loading the cache line at `address` (any address:
// a hint never faults).
inline void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace hex
