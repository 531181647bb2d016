#pragma once
// Asking for every cache line of an object's fields ahead of a pass (see
// prefetch.h), kept apart so that object.h can offer what its objects span.

#include <cstddef>

namespace hex {

// Asks for every cache line that holds a byte of [begin, begin + bytes): an
// object's fields straddle lines wherever it happens to lie.
inline void PrefetchSpan(const void* begin, size_t bytes) {
#if defined(__GNUC__) || defined(__clang__)
    // A fixed count for a fixed size, wherever the object lies, so that the
    // hints cost no branch: one every line's length, and one at the last byte.
    const char* at = static_cast<const char*>(begin);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
    __builtin_prefetch(at + bytes - 1);
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace hex
