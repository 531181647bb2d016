#include "platform/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

namespace hex {

BroadPhase::BroadPhase(float cellSize) : cellSize_(cellSize > 0.0f ? cellSize : 2.0f) {}

void BroadPhase::SetCellSize(float size) {
    if (size <= 0.0f || size == cellSize_) return;
    for (uint32_t id = 0; id < items_.size(); ++id) {
        if (items_[id].present) Unbin(id);
    }
    cellSize_ = size;
    for (uint32_t id = 0; id < items_.size(); ++id) {
        if (items_[id].present) Bin(id);
    }
}

void BroadPhase::NextStamp() {
    if (++stamp_ == 0) {
        // After four billion queries the stamps wrap: forget them all once.
        for (Item& item : items_) item.stamp = 0;
        stamp_ = 1;
    }
}

void BroadPhase::Insert(uint32_t id, const Bounds& bounds, uint32_t layerBit, bool bodied) {
    if (id >= items_.size()) {
        items_.resize(id + 1);
        links_.resize(id + 1);
    }
    if (items_[id].present) {
        Update(id, bounds);
        SetTags(id, layerBit, bodied);
        return;
    }
    items_[id] = Item{};
    items_[id].bounds = bounds;
    items_[id].present = true;
    items_[id].layerBit = layerBit;
    items_[id].bodied = bodied;
    ++count_;
    if (bodied) AddBodied(id);
    Bin(id);
}

void BroadPhase::SetTags(uint32_t id, uint32_t layerBit, bool bodied) {
    if (!Contains(id)) return;
    Item& item = items_[id];
    item.layerBit = layerBit;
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
            links.cells[i]->bodied += static_cast<uint32_t>(delta);
        return;
    }
    for (int x = item.x0; x <= item.x1; ++x) {
        for (int z = item.z0; z <= item.z1; ++z) {
            auto it = cells_.find(Key(x, z));
            if (it != cells_.end()) it->second.bodied += static_cast<uint32_t>(delta);
        }
    }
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
    if (!Contains(id)) return;
    Item& item = items_[id];
    item.bounds = bounds;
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

void BroadPhase::Remove(uint32_t id) {
    if (!Contains(id)) return;
    Unbin(id);
    if (items_[id].bodied) RemoveBodied(id);
    items_[id].present = false;
    --count_;
}

void BroadPhase::Bin(uint32_t id) {
    Item& item = items_[id];
    const Bounds& b = item.bounds;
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
            // A map's cells are nodes: their places stay while they exist.
            CellItems& cell = cells_[Key(x, z)];
            // A new cell gets room for a few items at once: maps fill cells with several.
            if (cell.ids.capacity() == 0) cell.ids.reserve(8);
            cell.ids.push_back(id);
            cell.bodied += item.bodied ? 1 : 0;
            if (linked) links.cells[links.count++] = &cell;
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
    auto leave = [&](CellItems* cell, int x, int z) {
        auto it = cells_.end();
        if (!cell) {
            it = cells_.find(Key(x, z));
            if (it == cells_.end()) return;
            cell = &it->second;
        }
        std::vector<uint32_t>& ids = cell->ids;
        auto at = std::find(ids.begin(), ids.end(), id);
        if (at != ids.end()) {
            *at = ids.back();
            ids.pop_back();
            cell->bodied -= item.bodied ? 1 : 0;
        }
        if (ids.empty()) cells_.erase(it != cells_.end() ? it : cells_.find(Key(x, z)));
    };
    CellLinks& links = links_[id];
    int linked = 0;
    for (int x = item.x0; x <= item.x1; ++x) {
        for (int z = item.z0; z <= item.z1; ++z) {
            leave(linked < links.count ? links.cells[linked] : nullptr, x, z);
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
