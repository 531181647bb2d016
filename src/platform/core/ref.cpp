#include "platform/core/ref.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/asan.h"
#include "platform/core/clone_context.h"

namespace hex {
namespace {
thread_local CloneContext* gActiveClone = nullptr;

// Pieces of one size, cut from slabs that are never returned (the engine makes
// and drops records by the hundred thousand at a level's load and unload); a
// piece that goes is the next one handed out. One pool per thread: a piece
// dropped on another thread simply joins that thread's pool.
class PiecePool {
public:
    explicit PiecePool(size_t size) : size_(size < sizeof(void*) ? sizeof(void*) : size) {}
    void* Take() {
        if (!free_) Grow();
        void* piece = free_;
        HEX_UNPOISON(piece, size_);
        free_ = *static_cast<void**>(piece);
        return piece;
    }
    void Give(void* piece) {
        *static_cast<void**>(piece) = free_;
        HEX_POISON(piece, size_);
        free_ = piece;
    }

private:
    void Grow() {
        constexpr size_t kPieces = 1024;
        // Kept for good: the slabs stay reachable, so no leak checker reports them.
        slabs_.push_back(std::make_unique<unsigned char[]>(size_ * kPieces));
        unsigned char* slab = slabs_.back().get();
        for (size_t i = kPieces; i-- > 0;) Give(slab + i * size_);
    }
    size_t size_;
    void* free_ = nullptr;
    std::vector<std::unique_ptr<unsigned char[]>> slabs_;
};

template <class T>
PiecePool& PoolFor() {
    // Made once per thread and never destroyed: records may be dropped during
    // the program's exit, after every static object is gone.
    thread_local PiecePool* pool = new PiecePool(sizeof(T));
    return *pool;
}

template <class T>
struct PieceAllocator {
    using value_type = T;
    PieceAllocator() = default;
    template <class U>
    PieceAllocator(const PieceAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(PoolFor<T>().Take());
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        PoolFor<T>().Give(p);
    }
    template <class U>
    bool operator==(const PieceAllocator<U>&) const {
        return true;
    }
};
}  // namespace

std::shared_ptr<ObjectLife> MakeObjectLife(bool alive) {
    auto life = std::allocate_shared<ObjectLife>(PieceAllocator<ObjectLife>());
    life->alive = alive;
    return life;
}

// The lists of finished copies, kept for the next ones (a map makes thousands).
struct CloneContext::Spare {
    std::vector<std::vector<Target>> maps;
    std::vector<std::vector<RefBase*>> tracked;
};

CloneContext::Spare& CloneContext::Spares() {
    thread_local Spare spare;
    return spare;
}

CloneContext::CloneContext() : previous_(gActiveClone) {
    gActiveClone = this;
    Spare& spare = Spares();
    if (!spare.maps.empty()) {
        map_ = std::move(spare.maps.back());
        spare.maps.pop_back();
    }
    if (!spare.tracked.empty()) {
        tracked_ = std::move(spare.tracked.back());
        spare.tracked.pop_back();
    }
}

CloneContext::~CloneContext() {
    if (gActiveClone == this) gActiveClone = previous_;
    for (RefBase* ref : tracked_) ref->trackedBy_ = nullptr;
    map_.clear();
    tracked_.clear();
    Spare& spare = Spares();
    if (map_.capacity() > 0) spare.maps.push_back(std::move(map_));
    if (tracked_.capacity() > 0) spare.tracked.push_back(std::move(tracked_));
}

CloneContext* CloneContext::Active() {
    return gActiveClone;
}

void CloneContext::Map(const void* original, void* copy, LifeOf lifeOf) {
    map_.push_back(Target{original, copy, lifeOf});
}

void CloneContext::Untrack(RefBase* ref) {
    // A reference that goes during a copy is nearly always a temporary made
    // just before, so the search runs from the newest end.
    for (size_t i = tracked_.size(); i-- > 0;) {
        if (tracked_[i] == ref) {
            tracked_[i] = tracked_.back();
            tracked_.pop_back();
            break;
        }
    }
}

void CloneContext::Fixup() {
    if (gActiveClone == this) gActiveClone = previous_;
    if (tracked_.empty()) return;  // a copy without references (most tiles) has nothing to fix
    // Every object and component of the original is mapped once.
    auto byOriginal = [](const Target& a, const Target& b) { return a.original < b.original; };
    std::sort(map_.begin(), map_.end(), byOriginal);
    for (RefBase* ref : tracked_) {
        ref->trackedBy_ = nullptr;
        auto it = std::upper_bound(map_.begin(), map_.end(), Target{ref->ptr_, nullptr, nullptr},
                                   byOriginal);
        if (it == map_.begin() || std::prev(it)->original != ref->ptr_) continue;
        --it;
        ref->ptr_ = it->ptr;
        ref->life_ = it->lifeOf(it->ptr);
    }
    tracked_.clear();
}

RefBase::RefBase(void* ptr, std::shared_ptr<ObjectLife> life) : ptr_(ptr), life_(std::move(life)) {
    Track();
}

RefBase::RefBase(const RefBase& other) : ptr_(other.ptr_), life_(other.life_) {
    Track();
}

RefBase::RefBase(RefBase&& other) noexcept : ptr_(other.ptr_), life_(std::move(other.life_)) {
    other.ptr_ = nullptr;
    Track();
}

RefBase& RefBase::operator=(const RefBase& other) {
    ptr_ = other.ptr_;
    life_ = other.life_;
    Track();
    return *this;
}

RefBase& RefBase::operator=(RefBase&& other) noexcept {
    if (this != &other) {
        ptr_ = other.ptr_;
        life_ = std::move(other.life_);
        other.ptr_ = nullptr;
    }
    Track();
    return *this;
}

RefBase::~RefBase() {
    Untrack();
}

void RefBase::Track() {
    if (!gActiveClone || !ptr_ || trackedBy_) return;
    trackedBy_ = gActiveClone;
    gActiveClone->tracked_.push_back(this);
}

void RefBase::Untrack() {
    if (!trackedBy_) return;
    trackedBy_->Untrack(this);
    trackedBy_ = nullptr;
}

}  // namespace hex
