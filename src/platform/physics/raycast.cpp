// Ray casts against the 3D colliders, through the broad phase's grid.

#include <algorithm>

#include "platform/physics/physics.h"

namespace hex {

// Keeps the nearest hit while the grid walk supplies candidates, handing that distance back to the
// walk after each one. A miss leaves `hit` untouched.
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask, RaycastHit* hit) {
    const float length = glm::length(direction);
    // Written as negations so that NaN is turned away too; a maxDistance of 0 passes.
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return false;
    // RayShape's t is a world distance only for a unit direction: (0, 0, 2) with maxDistance 5
    // reaches 5 units, not 10.
    const glm::vec3 dir = direction / length;
    // Without this, colliders moved since their last placement would be tested where they used to
    // be.
    FlushPlacements();
    float best = INFINITY;
    uint32_t bestId = kNone;
    glm::vec3 bestNormal(0.0f);
    grid_.WalkRay(origin, dir, maxDistance, [&](uint32_t id) {
        // The layer and the box first, from the grid: most candidates end there.
        if (!grid_.RayMayHit(id, layerMask, origin, dir, std::min(best, maxDistance))) return best;
        const Proxy& p = proxies_[id];
        float t;
        glm::vec3 n;
        // RayShape accepts a t equal to its limit, so `t < best` settles ties: with best at 4,
        // another collider at 4 is passed over.
        if (RayShape(p.shape, origin, dir, std::min(best, maxDistance), &t, &n) && t < best) {
            best = t;
            bestId = id;
            bestNormal = n;
        }
        return best;
    });
    if (bestId == kNone) return false;
    if (hit) {
        hit->collider = proxies_[bestId].collider3;
        hit->distance = best;
        hit->point = origin + dir * best;
        hit->normal = bestNormal;
    }
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return hits;
    const glm::vec3 dir = direction / length;
    FlushPlacements();
    grid_.WalkRay(origin, dir, maxDistance, [&](uint32_t id) {
        const Proxy& p = proxies_[id];
        float t;
        glm::vec3 n;
        if (grid_.RayMayHit(id, layerMask, origin, dir, maxDistance) &&
            RayShape(p.shape, origin, dir, maxDistance, &t, &n)) {
            hits.push_back(RaycastHit{p.collider3, origin + dir * t, n, t});
        }
        // Unlike in Raycast, a hit must not shorten the search, as farther colliders count too.
        return INFINITY;
    });
    // Hits at equal distances stay in the order the walk met them.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

}  // namespace hex
