#pragma once
// The broad phase: a uniform grid of square cells over the ground plane (x, z),
// hashed so that only occupied cells cost memory. The cells live in one flat
// table (open addressing over a pool of fixed records that hold their first
// items in place), so finding a cell is a probe, no cell is a heap block, and a
// cell that empties leaves a mark in its slot instead of a search. An item sits in every
// cell its box covers; an unmoving item stays where it is, a moving one is re-binned only when its
// box crosses into other cells. A query costs what is near its box, and a ray walks the cells it
// crosses, nearest first, and stops once no later cell can hold a nearer hit. So the cost of a
// physics step follows what moves, not the size of the map.
//
// An item that leaves is only listed: the next other call (or LetGo) takes out
// every item listed, in the order they left, so that a level cleared at once
// lets go of its tiles in one pass that asks for their memory ahead, and every
// cell's list ends as if each item had left at once. When every item leaves,
// as at the end of a level, the grid is emptied whole without reading a cell
// of an item.
//
// A moved collider without a body meets only bodied neighbours. Each cell counts
// its bodied items, so such a query passes over cells of bodiless ones without
// reading them; and while bodied items are few, the query tests their short
// list instead of looking up cells at all.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/prefetch.h"
#include "platform/physics/shapes.h"

namespace hex {

class BroadPhase {
public:
    explicit BroadPhase(float cellSize = 2.0f);

    // Edge of a cell in world units; changing it re-bins every item.
    float cellSize() const { return cellSize_; }
    void SetCellSize(float size);

    // Items are small integer ids chosen by the caller; the tags are SetTags's (an
    // item already present is moved and tagged anew, as Update and SetTags would).
    void Insert(uint32_t id, const Bounds& bounds, uint32_t layerBit = ~0u, bool bodied = true);
    void Update(uint32_t id, const Bounds& bounds);
    // Takes the item out at the next call that reads or changes the grid
    // (Contains and size included).
    void Remove(uint32_t id) { leaving_.push_back(id); }
    // Takes out every item removed since the last call.
    void LetGo() {
        if (!leaving_.empty()) LetGoOfLeaving();
    }
    bool Contains(uint32_t id) {
        LetGo();
        return id < present_.size() && present_[id] != 0;
    }
    const Bounds& bounds(uint32_t id) const { return boxes_[id].bounds; }
    // Asks for the item's memory ahead of an Update (see platform/core/prefetch.h).
    void Prefetch(uint32_t id) const {
        if (id < items_.size()) {
            hex::Prefetch(&items_[id]);
            hex::Prefetch(&boxes_[id]);
        }
    }
    size_t size() {
        LetGo();
        return count_;
    }
    // Items tagged as having a body.
    size_t bodiedCount() const { return bodied_.size(); }

    // What the physics keeps of an item beside its box, so that a query or a ray
    // can pass over an item without reading anything else: the bit of its layer
    // (0 for none) and whether a body makes it pair with bodiless items.
    void SetTags(uint32_t id, uint32_t layerBit, bool bodied);

    // Calls visit(id) once for every item whose box intersects `box` (with
    // `bodiedOnly`, only for the items tagged as having a body).
    template <class Visit>
    void Query(const Bounds& box, Visit&& visit, bool bodiedOnly = false);

    // True when the item is on a layer of `layerMask` and the ray may meet its
    // box between 0 and `maxDistance` (the box a hair larger, so that a shape
    // touching its box is never missed by rounding).
    bool RayMayHit(uint32_t id, uint32_t layerMask, const glm::vec3& origin,
                   const glm::vec3& direction, float maxDistance) const {
        const ItemBox& item = boxes_[id];
        if ((item.layerBit & layerMask) == 0) return false;
        const glm::vec3 pad = (item.bounds.max - item.bounds.min) * 1e-4f + glm::vec3(1e-4f);
        const Bounds box{item.bounds.min - pad, item.bounds.max + pad};
        float t0 = 0.0f, t1 = maxDistance;
        return ClipToBox(box, origin, direction, &t0, &t1);
    }

    // Calls visit(id) once for every item whose box the ray may meet, cell by cell
    // from the origin. visit returns the distance of the nearest hit found so far
    // (infinity for none); the walk ends at the first cell that starts beyond it.
    // `direction` is a unit vector.
    template <class Visit>
    void WalkRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 Visit&& visit);

private:
    // One occupied cell: where it is, its items in the order they came (an item
    // that leaves is replaced by the last), and how many of them are bodied. The
    // first kInlineIds items sit in the record, so that a cell is one cache line;
    // a crowded cell moves them all to the heap. A free record has no items.
    static constexpr uint32_t kInlineIds = 8;
    struct alignas(64) GridCell {
        int x = 0, z = 0;
        uint32_t count = 0;
        uint32_t bodied = 0;
        uint32_t capacity = kInlineIds;
        uint32_t slot = 0;  // its place in slots_ while it has items
        std::unique_ptr<uint32_t[]> heap;
        uint32_t local[kInlineIds] = {};
        uint32_t* ids() { return heap ? heap.get() : local; }
        const uint32_t* ids() const { return heap ? heap.get() : local; }
    };
    static constexpr uint32_t kNoCell = ~0u;
    static constexpr uint32_t kFreedSlot = ~0u - 1;  // a slot whose cell emptied
    static constexpr int kLinkedCells = 4;
    // What queries and rays read of an item, a quarter of a cache line: its box,
    // the query that last met it and the bit of its layer.
    struct alignas(32) ItemBox {
        Bounds bounds;
        uint32_t stamp = 0;
        uint32_t layerBit = ~0u;
    };
    // The rest of an item, which moving it in the grid reads.
    struct Item {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // covered cells, inclusive
        uint32_t bodiedSlot = 0;               // place in bodied_ while bodied
        // Values of min.x, max.x, min.z and max.z that are sure to stay in the
        // cells x0, x1, z0 and z1 (each as lo, hi), so that a small move is
        // known to stay in its cells without a division; found at the first
        // move that stays.
        float stay[8] = {};
        bool stayKnown = false;
        bool oversized = false;
        bool bodied = true;
    };
    // The cells of an item that covers at most kLinkedCells of them, in the
    // order x then z (count 0: looked up by key), so that leaving them costs no
    // lookup. Kept apart from the items, which queries and rays read.
    struct CellLinks {
        uint8_t count = 0;
        uint32_t cells[kLinkedCells] = {};  // places in cells_
    };
    // A box that covers more cells than this lives in a list that every query
    // visits, so one huge collider does not fill thousands of cells.
    static constexpr int64_t kMaxCellsPerItem = 256;

    // The first slot of the table to probe for the cell (x, z).
    size_t Home(int x, int z) const {
        const uint64_t key =
            (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> slotShift_);
    }
    // The cell (x, z), or kNoCell when it is empty.
    uint32_t FindCell(int x, int z) const {
        if (slots_.empty()) return kNoCell;
        const size_t mask = slots_.size() - 1;
        for (size_t s = Home(x, z);; s = (s + 1) & mask) {
            const uint32_t c = slots_[s];
            if (c == kNoCell) return c;
            if (c != kFreedSlot && cells_[c].x == x && cells_[c].z == z) return c;
        }
    }
    // The cell (x, z), made when it is empty.
    uint32_t FindOrAddCell(int x, int z);
    // Takes an emptied cell out of the table and keeps its record for reuse.
    void FreeCell(uint32_t c);
    void Rehash(size_t slotCount);
    void AddToCell(uint32_t c, uint32_t id);
    int Cell(float v) const {
        // Far-off or broken (NaN) positions land in the outermost cells.
        const float c = std::floor(v / cellSize_);
        if (!(c > -1e9f)) return -1000000000;
        return c < 1e9f ? static_cast<int>(c) : 1000000000;
    }
    void Bin(uint32_t id);
    void Unbin(uint32_t id);
    // Update and SetTags of an item known to be present.
    void Move(uint32_t id, const Bounds& bounds);
    void Retag(uint32_t id, uint32_t layerBit, bool bodied);
    // Values v with Cell(v) == cell from *lo to *hi; an empty range (lo > hi)
    // when none is found near the cell's edges.
    void CellRange(int cell, float* lo, float* hi) const;
    void AddBodied(uint32_t id);
    void RemoveBodied(uint32_t id);
    // Adds `delta` to the bodied count of every cell the item sits in.
    void CountBodied(uint32_t id, int delta);
    bool Fresh(uint32_t id) {
        if (boxes_[id].stamp == stamp_) return false;
        boxes_[id].stamp = stamp_;
        return true;
    }
    void NextStamp();
    void LetGoOfLeaving();
    // True when leaving_ lists every present item (some maybe twice).
    bool EveryItemLeaves();
    void LetGoOfEveryItem();
    template <class Visit>
    void VisitCell(int x, int z, Visit& visit, bool bodiedOnly = false);
    template <class Visit>
    void WalkEveryItem(const glm::vec3& origin, const glm::vec3& direction, float t0, float t1,
                       float best, Visit& visit);
    // Narrows [t0, t1] to where the ray is inside the box; false if it never is.
    static bool ClipToBox(const Bounds& box, const glm::vec3& origin, const glm::vec3& direction,
                          float* t0, float* t1);

    float cellSize_;
    std::vector<ItemBox> boxes_;    // by id
    std::vector<Item> items_;       // beside boxes_, by id
    std::vector<CellLinks> links_;  // beside items_, by id
    // By id: 1 while the item is in the grid (kept apart, so that finding out
    // that every item leaves reads a byte of each).
    std::vector<uint8_t> present_;
    std::vector<GridCell> cells_;      // every cell record, occupied or free
    std::vector<uint32_t> freeCells_;  // records of cells_ with no items
    // The table: places in cells_, kNoCell for none, kFreedSlot for a slot
    // that a probe passes over and an added cell may take.
    std::vector<uint32_t> slots_;
    size_t freedSlots_ = 0;
    int slotShift_ = 58;          // 64 less the bits of a slot's place
    size_t occupied_ = 0;         // cells with items
    std::vector<uint32_t> wide_;  // scratch of a query wider than the occupied grid
    std::vector<uint32_t> oversized_;
    std::vector<uint32_t> bodied_;   // every present bodied item, in no fixed order
    std::vector<uint32_t> leaving_;  // removed items not yet taken out, in the order they left
    uint32_t stamp_ = 0;
    size_t count_ = 0;
    // The union of every box ever inserted: no hit lies outside it.
    Bounds extent_;
    bool hasExtent_ = false;
    std::vector<std::pair<float, uint32_t>> rayOrder_;  // scratch of WalkEveryItem
};

template <class Visit>
void BroadPhase::VisitCell(int x, int z, Visit& visit, bool bodiedOnly) {
    const uint32_t c = FindCell(x, z);
    if (c == kNoCell || (bodiedOnly && cells_[c].bodied == 0)) return;
    // By index: a visit may not change the grid, but the list is read fresh.
    for (uint32_t i = 0; i < cells_[c].count; ++i) {
        const uint32_t id = cells_[c].ids()[i];
        if (Fresh(id)) visit(id);
    }
}

template <class Visit>
void BroadPhase::Query(const Bounds& box, Visit&& visit, bool bodiedOnly) {
    LetGo();
    NextStamp();
    auto visitIfTouching = [&](uint32_t id) {
        if (boxes_[id].bounds.Intersects(box) && (!bodiedOnly || items_[id].bodied)) visit(id);
    };
    for (uint32_t id : oversized_) {
        if (Fresh(id)) visitIfTouching(id);
    }
    if (bodiedOnly && bodied_.empty()) return;
    const int x0 = Cell(box.min.x), x1 = Cell(box.max.x);
    const int z0 = Cell(box.min.z), z1 = Cell(box.max.z);
    const int64_t span = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
    if (bodiedOnly && static_cast<int64_t>(bodied_.size()) <= 2 * span) {
        // Fewer bodied items than cells to look up: test each of them. Boxes that
        // touch share a cell, so this finds what the cells would give.
        for (size_t i = 0; i < bodied_.size(); ++i) {
            const uint32_t id = bodied_[i];
            if (Fresh(id) && boxes_[id].bounds.Intersects(box)) visit(id);
        }
        return;
    }
    if (span > static_cast<int64_t>(cells_.size())) {
        // A box wider than the grid's records: walking the cells is cheaper. They
        // are visited in the order x then z, as below.
        wide_.clear();
        for (uint32_t c = 0; c < cells_.size(); ++c) {
            const GridCell& cell = cells_[c];
            if (cell.count == 0 || cell.x < x0 || cell.x > x1 || cell.z < z0 || cell.z > z1)
                continue;
            if (bodiedOnly && cell.bodied == 0) continue;
            wide_.push_back(c);
        }
        std::sort(wide_.begin(), wide_.end(), [this](uint32_t a, uint32_t b) {
            return cells_[a].x != cells_[b].x ? cells_[a].x < cells_[b].x
                                              : cells_[a].z < cells_[b].z;
        });
        for (uint32_t c : wide_) {
            for (uint32_t i = 0; i < cells_[c].count; ++i) {
                const uint32_t id = cells_[c].ids()[i];
                if (Fresh(id)) visitIfTouching(id);
            }
        }
        return;
    }
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) VisitCell(x, z, visitIfTouching, bodiedOnly);
    }
}

template <class Visit>
void BroadPhase::WalkRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         Visit&& visit) {
    LetGo();
    NextStamp();
    float best = INFINITY;
    for (uint32_t id : oversized_) {
        if (Fresh(id)) best = visit(id);
    }
    float t = 0.0f;
    float end = maxDistance;
    if (!hasExtent_ || !ClipToBox(extent_, origin, direction, &t, &end)) return;
    const float cellsCrossed =
        (std::abs(direction.x) + std::abs(direction.z)) * (end - t) / cellSize_;
    if (cellsCrossed > static_cast<float>(occupied_) + 16.0f) {
        // A lone item far off stretches the extent: walking every occupied cell
        // is then cheaper than walking the empty ones between.
        WalkEveryItem(origin, direction, t, end, best, visit);
        return;
    }
    const glm::vec3 start = origin + direction * t;
    int x = Cell(start.x), z = Cell(start.z);
    const int stepX = direction.x > 0.0f ? 1 : -1;
    const int stepZ = direction.z > 0.0f ? 1 : -1;
    // Distance along the ray to the next cell edge in x and in z, and between edges.
    auto firstEdge = [&](float p, float d, int cell) {
        if (d == 0.0f) return INFINITY;
        const float edge = (d > 0.0f ? cell + 1 : cell) * cellSize_;
        return t + (edge - p) / d;
    };
    float nextX = firstEdge(start.x, direction.x, x);
    float nextZ = firstEdge(start.z, direction.z, z);
    const float deltaX = direction.x != 0.0f ? cellSize_ / std::abs(direction.x) : INFINITY;
    const float deltaZ = direction.z != 0.0f ? cellSize_ / std::abs(direction.z) : INFINITY;
    auto visitAndTrack = [&](uint32_t id) { best = visit(id); };
    for (;;) {
        VisitCell(x, z, visitAndTrack);
        const float cellEnd = std::min(nextX, nextZ);
        if (cellEnd >= best || cellEnd >= end) return;
        if (nextX < nextZ) {
            x += stepX;
            nextX += deltaX;
        } else {
            z += stepZ;
            nextZ += deltaZ;
        }
    }
}

template <class Visit>
void BroadPhase::WalkEveryItem(const glm::vec3& origin, const glm::vec3& direction, float t0,
                               float t1, float best, Visit& visit) {
    rayOrder_.clear();
    for (const GridCell& cell : cells_) {
        for (uint32_t i = 0; i < cell.count; ++i) {
            const uint32_t id = cell.ids()[i];
            float enter = t0, exit = t1;
            if (Fresh(id) && ClipToBox(boxes_[id].bounds, origin, direction, &enter, &exit)) {
                rayOrder_.push_back({enter, id});
            }
        }
    }
    std::sort(rayOrder_.begin(), rayOrder_.end());
    for (const auto& [enter, id] : rayOrder_) {
        if (enter > best) return;
        best = visit(id);
    }
}

}  // namespace hex
