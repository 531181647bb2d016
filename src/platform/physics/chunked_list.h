#pragma once
// A list that grows by whole blocks of entries and never moves one: growing
// allocates a new block instead of copying every entry into a bigger one, so a
// big list costs no copies and no second touch of its memory, and a reference to
// an entry stays good while the list lives. Its blocks come from ListMemory, so
// that the next level's list of as many entries fills the blocks this one wrote.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/scene_memory.h"

namespace hex {

template <class T, size_t kBlock = 512>
class ChunkedList {
    static_assert((kBlock & (kBlock - 1)) == 0, "blocks of a power of two");
    static_assert(alignof(T) <= SceneMemory::kBlockAlign, "a block is aligned to 64 bytes");

public:
    ChunkedList() = default;
    ChunkedList(const ChunkedList&) = delete;
    ChunkedList& operator=(const ChunkedList&) = delete;
    ~ChunkedList() { clear(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

    // Appends a value-initialized entry.
    T& emplace_back() {
        if (size_ == blocks_.size() * kBlock) {
            T* block = static_cast<T*>(ListMemory::Allocate(kBlock * sizeof(T)));
            try {
                blocks_.push_back(block);
            } catch (...) {
                ListMemory::Release(block, kBlock * sizeof(T));
                throw;
            }
        }
        T* at = blocks_[size_ / kBlock] + size_ % kBlock;
        ::new (static_cast<void*>(at)) T();
        ++size_;
        return *at;
    }

    void clear() {
        for (size_t i = size_; i > 0; --i) (*this)[i - 1].~T();
        for (T* block : blocks_) ListMemory::Release(block, kBlock * sizeof(T));
        blocks_.clear();
        size_ = 0;
    }

    template <class List, class Entry>
    class Iterator {
    public:
        Iterator(List* list, size_t i) : list_(list), i_(i) {}
        Entry& operator*() const { return (*list_)[i_]; }
        Entry* operator->() const { return &(*list_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return i_ == other.i_; }
        bool operator!=(const Iterator& other) const { return i_ != other.i_; }

    private:
        List* list_;
        size_t i_;
    };
    using iterator = Iterator<ChunkedList, T>;
    using const_iterator = Iterator<const ChunkedList, const T>;
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

private:
    std::vector<T*> blocks_;
    size_t size_ = 0;
};

}  // namespace hex
