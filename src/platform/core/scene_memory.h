#pragma once
// The memory of a scene's objects and components: 64 KB blocks filled one after
// another, each with a count of what still lives in it. A block goes back to the
// system when its count reaches zero, so that a level's unload frees a few
// blocks instead of every object and component one by one, and what was made
// together lies together.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "platform/core/asan.h"

namespace hex {

class SceneMemory {
public:
    SceneMemory() = default;
    ~SceneMemory();
    SceneMemory(const SceneMemory&) = delete;
    SceneMemory& operator=(const SceneMemory&) = delete;

    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr size_t kBlockAlign = 64;  // of every block, and of the most aligned piece

    // Room for `size` bytes aligned to `align` (at most 64). Never null: a failed
    // allocation throws std::bad_alloc as new does.
    void* Allocate(size_t size, size_t align) {
        // Most pieces are small and fit the block being filled.
        Block* block = current_;
        if (block && size <= kBlockSize / 4 && align <= kBlockAlign && (align & (align - 1)) == 0) {
            const size_t a = align < alignof(Header) ? alignof(Header) : align;
            const size_t offset = (block->used + sizeof(Header) + a - 1) & ~(a - 1);
            if (offset + size <= block->capacity) return Place(block, offset, size);
        }
        return AllocateInNewBlock(size, align);
    }
    // Gives back what Allocate returned, after its object's destructor has run.
    // It needs no SceneMemory: every allocation knows its block.
    static void Release(void* memory);
    // Counts what Allocate returned as given back at the next ReleaseCounted,
    // with no destructor to run: so that the release of an object whose
    // destructor has nothing to do need not read it again. The memory stays
    // readable until then.
    static void ReleaseLater(void* memory) {
        Header* header = HeaderOf(memory);
        if (header->offset & kCounted) return;
        ++BlockOf(memory)->counted;
        header->offset |= kCounted;
    }
    // Undoes ReleaseLater: the memory is given back by Release again.
    static void CancelReleaseLater(void* memory);
    // Gives back everything that ReleaseLater counted.
    void ReleaseCounted();

    // Blocks held now (for tests).
    size_t blockCount() const { return blocks_; }
    // Where the next small allocation would go if it fits the current block
    // (null when there is none): what lies between two fill points was made
    // together, side by side.
    const char* fillPoint() const {
        return current_ ? reinterpret_cast<const char*>(current_) + current_->used : nullptr;
    }

private:
    struct Block {
        Block* prev;
        Block* next;
        SceneMemory* owner;  // null once the SceneMemory is gone
        size_t live;         // allocations not yet released
        size_t counted;      // of which counted by ReleaseLater
        size_t used;         // bytes from the block's start
        size_t capacity;     // bytes from the block's start
    };
    // Just before every allocation: how far it lies from its block's start, and
    // its size, in 8 bytes (a piece of 4 GB or more is refused). The offset is a
    // multiple of 8: its lowest bit says that ReleaseLater counted the piece.
    struct Header {
        uint32_t offset;
        uint32_t size;
    };
    static constexpr uint32_t kCounted = 1;
    static Header* HeaderOf(void* memory) { return static_cast<Header*>(memory) - 1; }
    static Block* BlockOf(void* memory) {
        return reinterpret_cast<Block*>(static_cast<char*>(memory) -
                                        (HeaderOf(memory)->offset & ~kCounted));
    }
    static void* Place(Block* block, size_t offset, size_t size) {
        char* base = reinterpret_cast<char*>(block);
        HEX_UNPOISON(base + offset - sizeof(Header), sizeof(Header) + size);
        Header* header = reinterpret_cast<Header*>(base + offset) - 1;
        header->offset = static_cast<uint32_t>(offset);
        header->size = static_cast<uint32_t>(size);
        block->used = offset + size;
        ++block->live;
        return base + offset;
    }
    void* AllocateInNewBlock(size_t size, size_t align);
    Block* NewBlock(size_t capacity);
    static void FreeBlock(Block* block);
    // A block that holds nothing any more: the one being filled is filled again
    // from its start, any other goes.
    static void Emptied(Block* block);

    Block* first_ = nullptr;    // every block, linked
    Block* current_ = nullptr;  // the block being filled
    size_t blocks_ = 0;
};

// An allocator for the lists an object keeps (its components, its children):
// their room comes from the scene's memory beside the object, so that making
// and dropping an object calls no heap, and its lists go with its scene. Without
// a SceneMemory it takes from the heap.
template <class T>
class SceneAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    SceneAllocator() noexcept = default;
    explicit SceneAllocator(SceneMemory* memory) noexcept : memory_(memory) {}
    template <class U>
    SceneAllocator(const SceneAllocator<U>& other) noexcept : memory_(other.memory()) {}

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        if (!memory_) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(memory_->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, size_t) noexcept {
        if (memory_) {
            SceneMemory::Release(p);
        } else {
            ::operator delete(p);
        }
    }
    SceneMemory* memory() const { return memory_; }
    template <class U>
    bool operator==(const SceneAllocator<U>& other) const {
        return memory_ == other.memory();
    }

private:
    SceneMemory* memory_ = nullptr;
};

// Room for the long lists of a scene (its objects, its components waiting to
// start or called every frame, a parent's many children, the physics' entries
// of its colliders): a level makes lists
// as long as the last level's, so a room of 64 KB or more that a list lets go
// of waits on this thread for the next list that asks for the same size, up to
// kMostKeptBytes in all. The next level then writes memory it has written
// before instead of fresh pages of the system's. Every room of ListMemory is
// aligned to 64; the allocator takes a short list's room from the heap.
struct ListMemory {
    static constexpr size_t kLeastKeptBytes = 64 * 1024;
    static constexpr size_t kMostKeptBytes = 64 * 1024 * 1024;
    static constexpr size_t kMostKeptRooms = 512;

    static void* Allocate(size_t bytes);
    // Gives back a room of `bytes` that Allocate returned.
    static void Release(void* memory, size_t bytes) noexcept;
    // Bytes kept for reuse on this thread now (for tests).
    static size_t keptBytes();
};

// An allocator for a scene's long lists, through ListMemory.
template <class T>
class ListAllocator {
public:
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "a list's room is aligned as new's");

    ListAllocator() noexcept = default;
    template <class U>
    ListAllocator(const ListAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const size_t bytes = n * sizeof(T);
        if (bytes < ListMemory::kLeastKeptBytes) return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(ListMemory::Allocate(bytes));
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < ListMemory::kLeastKeptBytes) {
            ::operator delete(p);
        } else {
            ListMemory::Release(p, bytes);
        }
    }
    template <class U>
    bool operator==(const ListAllocator<U>&) const {
        return true;
    }
};

}  // namespace hex
