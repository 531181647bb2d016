#include "platform/core/scene_memory.h"

#include <cstdint>
#include <new>

#include "platform/core/asan.h"

namespace hex {

namespace {
constexpr size_t kBlockAlign = SceneMemory::kBlockAlign;
// Emptied blocks of the standard size wait here for the next scene to fill
// them, up to this many (256 MB): a level's unload would otherwise hand its
// memory back to the system, and the next level would pay a page fault for
// every 4 KB of it again.
constexpr size_t kSpareBlocks = 4096;

size_t AlignUp(size_t value, size_t align) {
    return (value + align - 1) & ~(align - 1);
}

// One list per thread, linked through the first word of each block (which
// stays unpoisoned, so that the leak checker follows the chain). The list
// itself is plain data and stays usable to the thread's very end; when the
// thread ends, its blocks go back to the system, and blocks released after that
// (during the program's exit) go back at once.
struct SpareBlocks {
    void* first = nullptr;
    size_t count = 0;
    bool closed = false;
};

void ReturnToSystem(void* raw, size_t capacity) {
    HEX_UNPOISON(raw, capacity);
    ::operator delete (raw, std::align_val_t{kBlockAlign});
}

SpareBlocks& SpareList() {
    thread_local SpareBlocks spares;
    return spares;
}

struct SpareBlocksAtThreadEnd {
    ~SpareBlocksAtThreadEnd() {
        SpareBlocks& spares = SpareList();
        while (void* raw = spares.first) {
            spares.first = *static_cast<void**>(raw);
            ReturnToSystem(raw, SceneMemory::kBlockSize);
        }
        spares.count = 0;
        spares.closed = true;
    }
};

SpareBlocks& Spares() {
    thread_local SpareBlocksAtThreadEnd atThreadEnd;
    (void)atThreadEnd;
    return SpareList();
}

// The rooms that long lists let go of, kept for the next list of the same size;
// plain data like the blocks' list, and closed the same way at the thread's end.
struct KeptRooms {
    struct Room {
        void* memory;
        size_t bytes;
    };
    Room rooms[ListMemory::kMostKeptRooms];
    size_t count = 0;
    size_t bytes = 0;
    bool closed = false;
};

KeptRooms& KeptRoomList() {
    thread_local KeptRooms kept;
    return kept;
}

struct KeptRoomsAtThreadEnd {
    ~KeptRoomsAtThreadEnd() {
        KeptRooms& kept = KeptRoomList();
        for (size_t i = 0; i < kept.count; ++i) {
            ReturnToSystem(kept.rooms[i].memory, kept.rooms[i].bytes);
        }
        kept.count = 0;
        kept.bytes = 0;
        kept.closed = true;
    }
};

KeptRooms& Kept() {
    thread_local KeptRoomsAtThreadEnd atThreadEnd;
    (void)atThreadEnd;
    return KeptRoomList();
}
}  // namespace

void* ListMemory::Allocate(size_t bytes) {
    if (bytes >= kLeastKeptBytes) {
        KeptRooms& kept = Kept();
        for (size_t i = kept.count; i-- > 0;) {
            if (kept.rooms[i].bytes != bytes) continue;
            // The latest of its size comes first; the others keep their order.
            void* memory = kept.rooms[i].memory;
            for (size_t j = i + 1; j < kept.count; ++j) kept.rooms[j - 1] = kept.rooms[j];
            --kept.count;
            kept.bytes -= bytes;
            HEX_UNPOISON(memory, bytes);
            return memory;
        }
    }
    return ::operator new (bytes, std::align_val_t{kBlockAlign});
}

void ListMemory::Release(void* memory, size_t bytes) noexcept {
    if (!memory) return;
    if (bytes >= kLeastKeptBytes) {
        KeptRooms& kept = Kept();
        if (!kept.closed && kept.count < kMostKeptRooms && kept.bytes + bytes <= kMostKeptBytes) {
            HEX_POISON(memory, bytes);
            kept.rooms[kept.count++] = {memory, bytes};
            kept.bytes += bytes;
            return;
        }
    }
    ::operator delete (memory, std::align_val_t{kBlockAlign});
}

size_t ListMemory::keptBytes() {
    return Kept().bytes;
}

SceneMemory::~SceneMemory() {
    for (Block* b = first_; b;) {
        Block* next = b->next;
        b->owner = nullptr;  // a block still in use goes at its last release
        b->prev = b->next = nullptr;
        b->live -= b->counted;
        b->counted = 0;
        if (b->live == 0) FreeBlock(b);
        b = next;
    }
    first_ = current_ = nullptr;
    blocks_ = 0;
}

SceneMemory::Block* SceneMemory::NewBlock(size_t capacity) {
    void* raw;
    SpareBlocks& spares = Spares();
    if (capacity == kBlockSize && spares.first) {
        raw = spares.first;
        HEX_UNPOISON(raw, sizeof(Block));
        spares.first = *static_cast<void**>(raw);
        --spares.count;
    } else if (capacity == kBlockSize) {
        raw = ::operator new (capacity, std::align_val_t{kBlockAlign});
    } else {
        raw = ListMemory::Allocate(capacity);
    }
    Block* b = static_cast<Block*>(raw);
    b->owner = this;
    b->live = 0;
    b->counted = 0;
    b->used = sizeof(Block);
    b->capacity = capacity;
    b->prev = nullptr;
    b->next = first_;
    if (first_) first_->prev = b;
    first_ = b;
    HEX_POISON(reinterpret_cast<char*>(b) + sizeof(Block), capacity - sizeof(Block));
    ++blocks_;
    return b;
}

void SceneMemory::FreeBlock(Block* b) {
    if (SceneMemory* owner = b->owner) {
        if (b->prev) b->prev->next = b->next;
        if (b->next) b->next->prev = b->prev;
        if (owner->first_ == b) owner->first_ = b->next;
        if (owner->current_ == b) owner->current_ = nullptr;
        --owner->blocks_;
    }
    SpareBlocks& spares = Spares();
    if (b->capacity == kBlockSize && spares.count < kSpareBlocks && !spares.closed) {
        void* raw = b;
        HEX_UNPOISON(raw, sizeof(Block));
        *static_cast<void**>(raw) = spares.first;
        HEX_POISON(static_cast<char*>(raw) + sizeof(void*), kBlockSize - sizeof(void*));
        spares.first = raw;
        ++spares.count;
        return;
    }
    if (b->capacity != kBlockSize) {
        // A large block is one long list's (a parent's many children).
        const size_t capacity = b->capacity;
        HEX_UNPOISON(b, capacity);
        ListMemory::Release(b, capacity);
        return;
    }
    ReturnToSystem(b, b->capacity);
}

void* SceneMemory::AllocateInNewBlock(size_t size, size_t align) {
    if (align < alignof(Header)) align = alignof(Header);
    if (align > kBlockAlign || (align & (align - 1)) != 0) throw std::bad_alloc();
    // The header counts in 32 bits.
    if (size > UINT32_MAX - kBlockSize) throw std::bad_alloc();
    auto place = [&](const Block* b) { return AlignUp(b->used + sizeof(Header), align); };
    Block* block = current_;
    if (!block || place(block) + size > block->capacity) {
        const size_t need = AlignUp(sizeof(Block) + sizeof(Header), align) + size;
        if (need > kBlockSize / 4) {
            // A large one gets a block of its own, and the current block stays.
            block = NewBlock(AlignUp(need, kBlockAlign));
        } else {
            Block* old = current_;
            block = current_ = NewBlock(kBlockSize);
            // An emptied block was kept only while it was the current one.
            if (old && old->live == 0) FreeBlock(old);
        }
    }
    return Place(block, place(block), size);
}

void SceneMemory::Emptied(Block* block) {
    if (block->owner && block->owner->current_ == block) {
        block->used = sizeof(Block);
        return;
    }
    FreeBlock(block);
}

void SceneMemory::Release(void* memory) {
    if (!memory) return;
    Header* header = HeaderOf(memory);
    Block* block = BlockOf(memory);
    if (header->offset & kCounted) {
        header->offset &= ~kCounted;
        --block->counted;
    }
    HEX_POISON(header, sizeof(Header) + header->size);
    if (--block->live == 0) Emptied(block);
}

void SceneMemory::CancelReleaseLater(void* memory) {
    if (!memory) return;
    Header* header = HeaderOf(memory);
    if (!(header->offset & kCounted)) return;
    --BlockOf(memory)->counted;
    header->offset &= ~kCounted;
}

void SceneMemory::ReleaseCounted() {
    // A block's counted pieces are not poisoned one by one: the block is, when
    // it goes; until then they stay readable in a block that still holds others.
    for (Block* b = first_; b;) {
        Block* next = b->next;
        if (b->counted > 0) {
            b->live -= b->counted;
            b->counted = 0;
            if (b->live == 0) Emptied(b);
        }
        b = next;
    }
}

}  // namespace hex
