#pragma once

#include <vector>

#include "platform/core/ref.h"

namespace hex {

class TileInformation;

// The hexagons a merge controller works on: its own list until a level hands
// over the level's list, which is then shared, never copied. Copying the
// controller copies this too: a copy that used its own list gets its own
// list, one that shared a level's keeps sharing it. Being a member of its own,
// it lets the controller keep the compiler's copy constructor, which cannot
// forget a field.
class TileList {
public:
    using List = std::vector<Ref<TileInformation>>;

    TileList() = default;
    TileList(const TileList& other) : own_(other.own_), shared_(other.shared_) {}
    TileList& operator=(const TileList& other) {
        own_ = other.own_;
        shared_ = other.shared_;
        return *this;
    }

    // Shares a level's list from now on.
    TileList& operator=(List* shared) {
        shared_ = shared;
        return *this;
    }

    List* get() { return shared_ ? shared_ : &own_; }
    const List* get() const { return shared_ ? shared_ : &own_; }
    List& operator*() { return *get(); }
    const List& operator*() const { return *get(); }
    List* operator->() { return get(); }
    const List* operator->() const { return get(); }
    explicit operator bool() const { return true; }

    friend bool operator==(const TileList& list, const List* other) { return list.get() == other; }
    friend bool operator==(const TileList& a, const TileList& b) { return a.get() == b.get(); }

private:
    List own_;
    List* shared_ = nullptr;
};

}  // namespace hex
