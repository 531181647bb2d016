#pragma once
// A member holding run-time state that a copy of its owner must not inherit.
// Components are copied when a template or a live object is instantiated; the
// copy takes the authored fields and starts its run-time state afresh, so a
// playing effect or a running state machine is never copied mid-way.

#include <utility>

namespace hex {

template <class T>
class FreshOnCopy {
public:
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy& /*other*/) : value_() {}
    FreshOnCopy& operator=(const FreshOnCopy& /*other*/) {
        value_ = T();
        return *this;
    }

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

private:
    T value_ = T();
};

}  // namespace hex
