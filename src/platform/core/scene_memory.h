#pragma once
// The memory of a scene's objects and components: 64 KB blocks filled one after
// another, each with a count of what still lives in it. A block goes back to the
// system when its count reaches zero, so that a level's unload frees a few
// blocks instead of every object and component one by one, and what was made
// together lies together.

#include <cstddef>
#include <cstdint>

namespace hex {

class SceneMemory {
public:
    SceneMemory() = default;
    ~SceneMemory();
    SceneMemory(const SceneMemory&) = delete;
    SceneMemory& operator=(const SceneMemory&) = delete;

    static constexpr size_t kBlockSize = 64 * 1024;

    // Room for `size` bytes aligned to `align` (at most 64). Never null: a failed
    // allocation throws std::bad_alloc as new does.
    void* Allocate(size_t size, size_t align);
    // Gives back what Allocate returned, after its object's destructor has run.
    // It needs no SceneMemory: every allocation knows its block.
    static void Release(void* memory);

    // Blocks held now (for tests).
    size_t blockCount() const { return blocks_; }

private:
    struct Block;
    struct Header;
    Block* NewBlock(size_t capacity);
    static void FreeBlock(Block* block);

    Block* first_ = nullptr;    // every block, linked
    Block* current_ = nullptr;  // the block being filled
    size_t blocks_ = 0;
};

}  // namespace hex
