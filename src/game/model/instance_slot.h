#pragma once
// The process-wide slot through which the game reaches one controller.
//
// Two rules fill it: latest wins (every new controller of the class takes the
// slot, so a scene reload hands it to the new objects), and first wins and
// persists (a controller that finds a live one already there destroys its own
// object; otherwise it takes the slot and its object survives scene loads).
// The slot holds a reference, so a destroyed holder reads as empty.

#include "platform/core/ref.h"
#include "platform/core/scene.h"

namespace hex {

template <class T>
class InstanceSlot {
public:
    // The holder while it exists, else null.
    T* get() const { return holder_.if_alive(); }
    // The holder; check the slot first, it may be empty.
    T* operator->() const { return get(); }
    // True while a holder exists.
    explicit operator bool() const { return static_cast<bool>(holder_); }
    // The reference held (tests false once the holder is destroyed).
    const Ref<T>& ref() const { return holder_; }

    // Latest wins: `holder` takes the slot.
    void TakeLatest(T& holder) { holder_ = Ref<T>(&holder); }

    // First wins and persists. True when `holder` took the slot and its object
    // now survives scene loads; false when a live holder was there first and
    // `holder`'s object was destroyed.
    bool ClaimFirst(T& holder) {
        if (holder_ && holder_.even_if_destroyed() != &holder) {
            holder.scene().Destroy(holder.gameObject());
            return false;
        }
        holder_ = Ref<T>(&holder);
        holder.scene().DontDestroyOnLoad(holder.gameObject());
        return true;
    }

    // Empties the slot.
    void Clear() { holder_ = nullptr; }

private:
    Ref<T> holder_;
};

}  // namespace hex
