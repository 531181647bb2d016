#pragma once
// References to scene objects and components that know when their object is gone.
//
// A Ref tests false once its object has been destroyed, but the object's memory
// is kept until the scene that held it is unloaded, so a late read of a field
// never crashes (the game reads fields of items it has just destroyed). After
// the unload the pointer is withheld: even_if_destroyed() returns null.

#include <memory>

namespace hex {

// Shared by an object (or component) and every reference to it.
struct ObjectLife {
    bool alive = true;   // false once destroyed
    bool memory = true;  // false once the memory is released (scene unloaded)
};

// A new liveness record. The records come from a pool of equal pieces that is
// reused as records go, instead of one heap block each.
std::shared_ptr<ObjectLife> MakeObjectLife(bool alive = true);

class CloneContext;

// The untyped part of a reference. Copies made while a template is being
// copied are remembered, so that references into the template's own tree can be
// pointed into the copy afterwards (see CloneContext).
class RefBase {
public:
    RefBase() = default;
    RefBase(void* ptr, std::shared_ptr<ObjectLife> life);
    RefBase(const RefBase& other);
    RefBase(RefBase&& other) noexcept;
    RefBase& operator=(const RefBase& other);
    RefBase& operator=(RefBase&& other) noexcept;
    ~RefBase();

    // True while the object exists (created and not destroyed).
    bool alive() const { return life_ && life_->alive; }
    // True while the object's memory may still be read (until its scene unloads).
    bool readable() const { return life_ && life_->memory; }
    // Same target (also when destroyed).
    bool same(const RefBase& other) const { return ptr_ == other.ptr_; }
    const void* raw() const { return ptr_; }

protected:
    void* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;

private:
    friend class CloneContext;
    void Track();
    void Untrack();
    CloneContext* trackedBy_ = nullptr;  // the copy in progress that remembers this reference
};

// A typed reference. T is GameObject or a Component type.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object);  // defined in object.h, where T's life is known
    Ref(T& object) : Ref(&object) {}
    template <class U>
    Ref(const Ref<U>& other) requires std::is_convertible_v<U*, T*>
        : RefBase(other.raw() ? static_cast<void*>(static_cast<T*>(other.get_unchecked()))
                              : nullptr,
                  other.life()) {}

    explicit operator bool() const { return alive(); }
    // The object, also when destroyed; null when empty or unloaded.
    T* even_if_destroyed() const { return readable() ? static_cast<T*>(ptr_) : nullptr; }
    T* operator->() const { return even_if_destroyed(); }
    T& operator*() const { return *even_if_destroyed(); }
    // The object only while it exists.
    T* if_alive() const { return alive() ? static_cast<T*>(ptr_) : nullptr; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return raw() == other.raw();
    }
    bool operator==(const T* other) const { return ptr_ == other; }
    bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }

    // For conversions between reference types.
    T* get_unchecked() const { return static_cast<T*>(ptr_); }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }
};

}  // namespace hex
