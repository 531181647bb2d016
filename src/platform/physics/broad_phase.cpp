#include "platform/physics/broad_phase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hex {

BroadPhase::BroadPhase(float cellSize) : cellSize_(cellSize > 0.0f ? cellSize : 2.0f) {}

void BroadPhase::SetCellSize(float size) {
    if (size <= 0.0f || size == cellSize_) return;
    LetGo();
    for (uint32_t id = 0; id < items_.size(); ++id) {
        if (present_[id]) Unbin(id);
    }
    cellSize_ = size;
    for (uint32_t id = 0; id < items_.size(); ++id) {
        if (present_[id]) Bin(id);
    }
}

void BroadPhase::NextStamp() {
    if (++stamp_ == 0) {
        // After four billion queries the stamps wrap: forget them all once.
        for (ItemBox& box : boxes_) box.stamp = 0;
        stamp_ = 1;
    }
}

void BroadPhase::Insert(uint32_t id, const Bounds& bounds, uint32_t layerBit, bool bodied) {
    LetGo();
    if (id >= items_.size()) {
        boxes_.resize(id + 1);
        items_.resize(id + 1);
        links_.resize(id + 1);
        present_.resize(id + 1);
    }
    if (present_[id]) {
        Move(id, bounds);
        Retag(id, layerBit, bodied);
        return;
    }
    boxes_[id] = ItemBox{bounds, 0, layerBit};
    items_[id] = Item{};
    present_[id] = 1;
    items_[id].bodied = bodied;
    ++count_;
    if (bodied) AddBodied(id);
    Bin(id);
}

void BroadPhase::SetTags(uint32_t id, uint32_t layerBit, bool bodied) {
    if (Contains(id)) Retag(id, layerBit, bodied);
}

void BroadPhase::Retag(uint32_t id, uint32_t layerBit, bool bodied) {
    Item& item = items_[id];
    boxes_[id].layerBit = layerBit;
    if (item.bodied == bodied) return;
    CountBodied(id, bodied ? 1 : -1);
    item.bodied = bodied;
    if (bodied) {
        AddBodied(id);
    } else {
        RemoveBodied(id);
    }
}

void BroadPhase::AddBodied(uint32_t id) {
    items_[id].bodiedSlot = static_cast<uint32_t>(bodied_.size());
    bodied_.push_back(id);
}

void BroadPhase::RemoveBodied(uint32_t id) {
    const uint32_t slot = items_[id].bodiedSlot;
    const uint32_t last = bodied_.back();
    bodied_[slot] = last;
    items_[last].bodiedSlot = slot;
    bodied_.pop_back();
}

void BroadPhase::CountBodied(uint32_t id, int delta) {
    const Item& item = items_[id];
    if (item.oversized) return;
    const CellLinks& links = links_[id];
    if (links.count > 0) {
        for (int i = 0; i < links.count; ++i)
            cells_[links.cells[i]].bodied += static_cast<uint32_t>(delta);
        return;
    }
    for (int x = item.x0; x <= item.x1; ++x) {
        for (int z = item.z0; z <= item.z1; ++z) {
            const uint32_t c = FindCell(x, z);
            if (c != kNoCell) cells_[c].bodied += static_cast<uint32_t>(delta);
        }
    }
}

uint32_t BroadPhase::FindOrAddCell(int x, int z) {
    // At most half the slots taken (freed ones count) keeps probes short; a new
    // table is at most a quarter full, so that rebuilding it is rare.
    if (2 * (occupied_ + freedSlots_ + 1) > slots_.size()) {
        size_t slotCount = std::max<size_t>(64, slots_.size());
        while (4 * (occupied_ + 1) > slotCount) slotCount *= 2;
        Rehash(slotCount);
    }
    const size_t mask = slots_.size() - 1;
    size_t s = Home(x, z);
    size_t freed = SIZE_MAX;
    for (; slots_[s] != kNoCell; s = (s + 1) & mask) {
        const uint32_t c = slots_[s];
        if (c == kFreedSlot) {
            if (freed == SIZE_MAX) freed = s;
            continue;
        }
        if (cells_[c].x == x && cells_[c].z == z) return c;
    }
    if (freed != SIZE_MAX) {
        s = freed;
        --freedSlots_;
    }
    uint32_t c;
    if (!freeCells_.empty()) {
        c = freeCells_.back();
        freeCells_.pop_back();
    } else {
        c = static_cast<uint32_t>(cells_.size());
        cells_.emplace_back();
    }
    cells_[c].x = x;
    cells_[c].z = z;
    cells_[c].slot = static_cast<uint32_t>(s);
    slots_[s] = c;
    ++occupied_;
    return c;
}

void BroadPhase::FreeCell(uint32_t c) {
    GridCell& cell = cells_[c];
    slots_[cell.slot] = kFreedSlot;
    ++freedSlots_;
    cell.heap.reset();
    cell.capacity = kInlineIds;
    cell.bodied = 0;
    freeCells_.push_back(c);
    --occupied_;
}

void BroadPhase::Rehash(size_t slotCount) {
    slots_.assign(slotCount, kNoCell);
    freedSlots_ = 0;
    slotShift_ = 64;
    for (size_t n = slotCount; n > 1; n >>= 1) --slotShift_;
    const size_t mask = slotCount - 1;
    for (uint32_t c = 0; c < cells_.size(); ++c) {
        if (cells_[c].count == 0) continue;
        size_t s = Home(cells_[c].x, cells_[c].z);
        while (slots_[s] != kNoCell) s = (s + 1) & mask;
        slots_[s] = c;
        cells_[c].slot = static_cast<uint32_t>(s);
    }
}

void BroadPhase::AddToCell(uint32_t c, uint32_t id) {
    GridCell& cell = cells_[c];
    if (cell.count == cell.capacity) {
        const uint32_t capacity = cell.capacity * 2;
        auto heap = std::make_unique<uint32_t[]>(capacity);
        std::copy(cell.ids(), cell.ids() + cell.count, heap.get());
        cell.heap = std::move(heap);
        cell.capacity = capacity;
    }
    cell.ids()[cell.count++] = id;
}

void BroadPhase::CellRange(int cell, float* lo, float* hi) const {
    // Cell() never decreases as v grows, so every v between two values in the
    // cell is in it too.
    float a = static_cast<float>(cell) * cellSize_;
    for (int i = 0; i < 4 && Cell(a) < cell; ++i) a = std::nextafter(a, INFINITY);
    float b = std::nextafter(static_cast<float>(cell + 1) * cellSize_, -INFINITY);
    for (int i = 0; i < 4 && Cell(b) > cell; ++i) b = std::nextafter(b, -INFINITY);
    if (Cell(a) != cell || Cell(b) != cell) {
        a = INFINITY;
        b = -INFINITY;
    }
    *lo = a;
    *hi = b;
}

void BroadPhase::Update(uint32_t id, const Bounds& bounds) {
    if (Contains(id)) Move(id, bounds);
}

void BroadPhase::Move(uint32_t id, const Bounds& bounds) {
    Item& item = items_[id];
    // Float by float: the box was most often just written so, and a copy in
    // wide moves would wait for those writes to land.
    Bounds& box = boxes_[id].bounds;
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = bounds.min[axis];
        box.max[axis] = bounds.max[axis];
    }
    const float* r = item.stay;
    bool same = item.stayKnown && bounds.min.x >= r[0] && bounds.min.x <= r[1] &&
                bounds.max.x >= r[2] && bounds.max.x <= r[3] && bounds.min.z >= r[4] &&
                bounds.min.z <= r[5] && bounds.max.z >= r[6] && bounds.max.z <= r[7];
    if (!same) {
        same = !item.oversized && Cell(bounds.min.x) == item.x0 && Cell(bounds.max.x) == item.x1 &&
               Cell(bounds.min.z) == item.z0 && Cell(bounds.max.z) == item.z1;
        if (same && !item.stayKnown) {
            // It moves and stays: the next small moves need no division.
            CellRange(item.x0, &item.stay[0], &item.stay[1]);
            CellRange(item.x1, &item.stay[2], &item.stay[3]);
            CellRange(item.z0, &item.stay[4], &item.stay[5]);
            CellRange(item.z1, &item.stay[6], &item.stay[7]);
            item.stayKnown = true;
        }
    }
    if (same) {
        extent_.min = glm::min(extent_.min, bounds.min);
        extent_.max = glm::max(extent_.max, bounds.max);
        return;
    }
    Unbin(id);
    Bin(id);
}

bool BroadPhase::EveryItemLeaves() {
    if (leaving_.size() < count_) return false;
    // Each present item listed is marked once; unless they all are, the marks
    // are undone (emptying the grid clears them).
    size_t listed = 0;
    const size_t known = present_.size();
    for (uint32_t id : leaving_) {
        if (id < known && present_[id] == 1) {
            present_[id] = 2;
            ++listed;
        }
    }
    if (listed == count_) return true;
    for (uint32_t id : leaving_) {
        if (id < known && present_[id] == 2) present_[id] = 1;
    }
    return false;
}

void BroadPhase::LetGoOfEveryItem() {
    // The grid ends empty, as it would item by item: no cell keeps an item, so
    // no list's order is left to keep, and which record a new cell takes or
    // where its slot lies is never seen. What the grid keeps of items that are
    // gone (their boxes, extent and stamps) stays as item by item.
    cells_.clear();
    freeCells_.clear();
    if (occupied_ + freedSlots_ > 0) std::fill(slots_.begin(), slots_.end(), kNoCell);
    freedSlots_ = 0;
    occupied_ = 0;
    oversized_.clear();
    bodied_.clear();
    std::fill(present_.begin(), present_.end(), 0);
    count_ = 0;
    leaving_.clear();
}

void BroadPhase::LetGoOfLeaving() {
    if (EveryItemLeaves()) {
        LetGoOfEveryItem();
        return;
    }
    // Each leaving item is read a few items ahead, and then the cells that its
    // record names, so that the pass waits for memory about once, not thrice
    // an item.
    constexpr size_t kAhead = 8;
    const size_t n = leaving_.size();
    const size_t known = items_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n && leaving_[i + 2 * kAhead] < known) {
            const uint32_t later = leaving_[i + 2 * kAhead];
            hex::Prefetch(&items_[later]);
            hex::Prefetch(&links_[later]);
        }
        // Only a present item's links name cells that exist.
        if (i + kAhead < n && leaving_[i + kAhead] < known && present_[leaving_[i + kAhead]]) {
            const CellLinks& links = links_[leaving_[i + kAhead]];
            for (int k = 0; k < links.count; ++k) hex::Prefetch(&cells_[links.cells[k]]);
        }
        const uint32_t id = leaving_[i];
        // An id never inserted, or listed twice, is passed over.
        if (id >= known || !present_[id]) continue;
        Unbin(id);
        if (items_[id].bodied) RemoveBodied(id);
        present_[id] = 0;
        --count_;
    }
    leaving_.clear();
}

void BroadPhase::Bin(uint32_t id) {
    Item& item = items_[id];
    const Bounds& b = boxes_[id].bounds;
    if (hasExtent_) {
        extent_.min = glm::min(extent_.min, b.min);
        extent_.max = glm::max(extent_.max, b.max);
    } else {
        extent_ = b;
        hasExtent_ = true;
    }
    item.stayKnown = false;
    item.x0 = Cell(b.min.x);
    item.x1 = Cell(b.max.x);
    item.z0 = Cell(b.min.z);
    item.z1 = Cell(b.max.z);
    const int64_t span = (static_cast<int64_t>(item.x1) - item.x0 + 1) *
                         (static_cast<int64_t>(item.z1) - item.z0 + 1);
    item.oversized = span > kMaxCellsPerItem;
    CellLinks& links = links_[id];
    links.count = 0;
    if (item.oversized) {
        oversized_.push_back(id);
        return;
    }
    const bool linked = span <= kLinkedCells;
    for (int x = item.x0; x <= item.x1; ++x) {
        for (int z = item.z0; z <= item.z1; ++z) {
            // A cell's record keeps its place while the cell has items.
            const uint32_t c = FindOrAddCell(x, z);
            AddToCell(c, id);
            cells_[c].bodied += item.bodied ? 1 : 0;
            if (linked) links.cells[links.count++] = c;
        }
    }
}

void BroadPhase::Unbin(uint32_t id) {
    Item& item = items_[id];
    if (item.oversized) {
        std::erase(oversized_, id);
        item.oversized = false;
        return;
    }
    // Leaves one cell (found by key when not linked); a cell left empty goes.
    auto leave = [&](uint32_t c) {
        if (c == kNoCell) return;
        GridCell& cell = cells_[c];
        uint32_t* ids = cell.ids();
        uint32_t* at = std::find(ids, ids + cell.count, id);
        if (at != ids + cell.count) {
            *at = ids[--cell.count];
            cell.bodied -= item.bodied ? 1 : 0;
        }
        if (cell.count == 0) FreeCell(c);
    };
    CellLinks& links = links_[id];
    int linked = 0;
    for (int x = item.x0; x <= item.x1; ++x) {
        for (int z = item.z0; z <= item.z1; ++z) {
            leave(linked < links.count ? links.cells[linked] : FindCell(x, z));
            ++linked;
        }
    }
    links.count = 0;
    item.x1 = item.x0 - 1;
}

bool BroadPhase::ClipToBox(const Bounds& box, const glm::vec3& origin, const glm::vec3& direction,
                           float* t0, float* t1) {
    float enter = *t0;
    float exit = *t1;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0.0f) {
            if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
            continue;
        }
        float a = (box.min[i] - origin[i]) / direction[i];
        float b = (box.max[i] - origin[i]) / direction[i];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        exit = std::min(exit, b);
        if (enter > exit) return false;
    }
    *t0 = enter;
    *t1 = exit;
    return true;
}

}  // namespace hex
