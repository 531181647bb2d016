#pragma once

#include <type_traits>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace hex {

// True when the object behind the reference (or the object of the component
// behind it) exists and is shown: active itself and under active parents.
template <class T>
bool IsShown(const Ref<T>& ref) {
    const T* target = ref.if_alive();
    if (!target) return false;
    if constexpr (std::is_same_v<T, GameObject>) {
        return target->activeInHierarchy();
    } else {
        return target->gameObject().activeInHierarchy();
    }
}

}  // namespace hex
