#include "platform/physics/shapes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace hex {
namespace {

constexpr float kCos30 = kHexCos30;
// Cross products of nearly parallel edges carry no direction worth testing.
constexpr float kMinAxisLength2 = 1e-10f;

// Unit-hexagon corners (circumradius 1) as (x, z), in order around the hexagon.
constexpr glm::vec2 kPointyCorners[6] = {{0.0f, 1.0f},  {-kCos30, 0.5f}, {-kCos30, -0.5f},
                                         {0.0f, -1.0f}, {kCos30, -0.5f}, {kCos30, 0.5f}};
constexpr glm::vec2 kFlatCorners[6] = {{1.0f, 0.0f},  {0.5f, kCos30},   {-0.5f, kCos30},
                                       {-1.0f, 0.0f}, {-0.5f, -kCos30}, {0.5f, -kCos30}};
// Unit-hexagon side normals, one per pair of opposite sides; the apothem is cos 30.
constexpr glm::vec2 kPointyNormals[3] = {{1.0f, 0.0f}, {0.5f, kCos30}, {-0.5f, kCos30}};
constexpr glm::vec2 kFlatNormals[3] = {{kCos30, 0.5f}, {0.0f, 1.0f}, {-kCos30, 0.5f}};

// Half the length of the shape's shadow on a unit world axis.
float ProjectedRadius(const WorldShape& s, const glm::vec3& axis) {
    switch (s.kind) {
        case ShapeKind::Sphere:
            return s.half.x;
        case ShapeKind::Box:
            return std::abs(glm::dot(axis, s.axes[0])) * s.half.x +
                   std::abs(glm::dot(axis, s.axes[1])) * s.half.y +
                   std::abs(glm::dot(axis, s.axes[2])) * s.half.z;
        case ShapeKind::HexPrism: {
            const glm::vec2 l(glm::dot(axis, s.axes[0]), glm::dot(axis, s.axes[2]));
            glm::vec2 corners[6];
            HexCorners(s, corners);
            // The hexagon is centrally symmetric: three corners give its extent.
            float ring = 0.0f;
            for (int i = 0; i < 3; ++i) ring = std::max(ring, std::abs(glm::dot(l, corners[i])));
            return std::abs(glm::dot(axis, s.axes[1])) * s.half.y + ring;
        }
    }
    return 0.0f;
}

// Face normals and edge directions of a box or a prism, in world space.
struct Polytope {
    glm::vec3 faces[4];
    int faceCount = 0;
    glm::vec3 edges[4];
    int edgeCount = 0;
};

Polytope PolytopeOf(const WorldShape& s) {
    Polytope p;
    if (s.kind == ShapeKind::Box) {
        for (int i = 0; i < 3; ++i) p.faces[i] = p.edges[i] = s.axes[i];
        p.faceCount = p.edgeCount = 3;
        return p;
    }
    HexSideSlab slabs[3];
    HexSideSlabs(s, slabs);
    p.faces[0] = p.edges[0] = s.axes[1];
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 n = slabs[i].normal;
        p.faces[i + 1] = n.x * s.axes[0] + n.y * s.axes[2];
        p.edges[i + 1] = -n.y * s.axes[0] + n.x * s.axes[2];
    }
    p.faceCount = p.edgeCount = 4;
    return p;
}

// True when `axis` (any length) separates the shapes, or they overlap along it
// by no more than the tolerance.
bool Separates(const WorldShape& a, const WorldShape& b, glm::vec3 axis, float tolerance) {
    const float len2 = glm::dot(axis, axis);
    if (len2 < kMinAxisLength2) return false;
    axis /= std::sqrt(len2);
    const float distance = std::abs(glm::dot(b.center - a.center, axis));
    return distance >= ProjectedRadius(a, axis) + ProjectedRadius(b, axis) - tolerance;
}

// Two regular prisms turned alike (every tile of a map): their sum is a prism
// with the same side normals, so the caps and three sides are the only axes.
bool AlignedPrismsOverlap(const WorldShape& a, const WorldShape& b, float tolerance) {
    const glm::vec3 d = b.center - a.center;
    if (std::abs(glm::dot(d, a.axes[1])) >= a.half.y + b.half.y - tolerance) return false;
    const glm::vec2* unit = a.pointyTop ? kPointyNormals : kFlatNormals;
    const float reach = kCos30 * (a.half.x + b.half.x) - tolerance;
    const glm::vec2 flat(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[2]));
    for (int i = 0; i < 3; ++i) {
        if (std::abs(glm::dot(flat, unit[i])) >= reach) return false;
    }
    return true;
}

bool Aligned(const WorldShape& a, const WorldShape& b) {
    constexpr float kSame = 1.0f - 1e-6f;
    return a.kind == ShapeKind::HexPrism && b.kind == ShapeKind::HexPrism &&
           a.pointyTop == b.pointyTop && a.half.x == a.half.z && b.half.x == b.half.z &&
           glm::dot(a.axes[0], b.axes[0]) > kSame && glm::dot(a.axes[1], b.axes[1]) > kSame;
}

bool PolytopesOverlap(const WorldShape& a, const WorldShape& b, float tolerance) {
    if (Aligned(a, b)) return AlignedPrismsOverlap(a, b, tolerance);
    const Polytope pa = PolytopeOf(a);
    const Polytope pb = PolytopeOf(b);
    for (int i = 0; i < pa.faceCount; ++i) {
        if (Separates(a, b, pa.faces[i], tolerance)) return false;
    }
    for (int i = 0; i < pb.faceCount; ++i) {
        if (Separates(a, b, pb.faces[i], tolerance)) return false;
    }
    for (int i = 0; i < pa.edgeCount; ++i) {
        for (int j = 0; j < pb.edgeCount; ++j) {
            if (Separates(a, b, glm::cross(pa.edges[i], pb.edges[j]), tolerance)) return false;
        }
    }
    return true;
}

float SegmentDistance2(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 d = p - (a + t * ab);
    return glm::dot(d, d);
}

// Squared distance from a world point to the nearest point of a box or prism.
float PointDistance2(const WorldShape& s, const glm::vec3& point) {
    const glm::vec3 local = glm::transpose(s.axes) * (point - s.center);
    if (s.kind == ShapeKind::Box) {
        const glm::vec3 d = local - glm::clamp(local, -s.half, s.half);
        return glm::dot(d, d);
    }
    const float dy = std::max(std::abs(local.y) - s.half.y, 0.0f);
    const glm::vec2 p(local.x, local.z);
    HexSideSlab slabs[3];
    HexSideSlabs(s, slabs);
    bool inside = true;
    for (const HexSideSlab& slab : slabs) {
        if (std::abs(glm::dot(slab.normal, p)) > slab.halfWidth) inside = false;
    }
    float ring2 = 0.0f;
    if (!inside) {
        glm::vec2 corners[6];
        HexCorners(s, corners);
        ring2 = SegmentDistance2(p, corners[5], corners[0]);
        for (int i = 0; i < 5; ++i)
            ring2 = std::min(ring2, SegmentDistance2(p, corners[i], corners[i + 1]));
    }
    return dy * dy + ring2;
}

bool SphereOverlaps(const WorldShape& sphere, const WorldShape& other, float tolerance) {
    const float reach = sphere.half.x - tolerance;
    if (reach <= 0.0f) return false;
    if (other.kind == ShapeKind::Sphere) {
        const float r = reach + other.half.x;
        const glm::vec3 d = other.center - sphere.center;
        return glm::dot(d, d) < r * r;
    }
    return PointDistance2(other, sphere.center) < reach * reach;
}

// One slab of a ray test: world unit normal and half width about the centre.
struct Slab {
    glm::vec3 normal;
    float halfWidth;
};

// True when the normal of some edge of `edges` separates the quads.
bool QuadEdgeSeparates(const PlaneQuad& edges, const PlaneQuad& a, const PlaneQuad& b,
                       float tolerance) {
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 e = edges.corners[(i + 1) % 4] - edges.corners[i];
        glm::vec2 n(-e.y, e.x);
        const float len2 = glm::dot(n, n);
        if (len2 < kMinAxisLength2) continue;
        n /= std::sqrt(len2);
        float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
        for (int k = 0; k < 4; ++k) {
            const float pa = glm::dot(n, a.corners[k]);
            const float pb = glm::dot(n, b.corners[k]);
            minA = std::min(minA, pa);
            maxA = std::max(maxA, pa);
            minB = std::min(minB, pb);
            maxB = std::max(maxB, pb);
        }
        if (std::min(maxA, maxB) - std::max(minA, minB) <= tolerance) return true;
    }
    return false;
}

}  // namespace

Bounds QuadBounds(const PlaneQuad& quad) {
    glm::vec2 lo = quad.corners[0], hi = quad.corners[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, quad.corners[i]);
        hi = glm::max(hi, quad.corners[i]);
    }
    return Bounds{glm::vec3(lo, 0.0f), glm::vec3(hi, 0.0f)};
}

bool QuadsOverlap(const PlaneQuad& a, const PlaneQuad& b, float tolerance) {
    return !QuadEdgeSeparates(a, a, b, tolerance) && !QuadEdgeSeparates(b, a, b, tolerance);
}

void HexCorners(const WorldShape& prism, glm::vec2 out[6]) {
    const glm::vec2* unit = prism.pointyTop ? kPointyCorners : kFlatCorners;
    const glm::vec2 scale(prism.half.x, prism.half.z);
    for (int i = 0; i < 6; ++i) out[i] = unit[i] * scale;
}

void HexSideSlabs(const WorldShape& prism, HexSideSlab out[3]) {
    const glm::vec2* unit = prism.pointyTop ? kPointyNormals : kFlatNormals;
    // A plane dot(n, p) = a of the unit hexagon becomes dot(n / s, p') = a once
    // the hexagon is scaled by s, so the scaled normal is n / s, renormalised.
    if (prism.half.x == prism.half.z) {
        // The common case: a regular hexagon keeps the unit normals.
        for (int i = 0; i < 3; ++i) out[i] = HexSideSlab{unit[i], kCos30 * prism.half.x};
        return;
    }
    // A prism squashed flat in x or z keeps a finite, if vanishing, width.
    const float sx = std::max(prism.half.x, 1e-6f);
    const float sz = std::max(prism.half.z, 1e-6f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 m(unit[i].x / sx, unit[i].y / sz);
        const float len = glm::length(m);
        out[i] = HexSideSlab{m / len, kCos30 / len};
    }
}

namespace {

// True when each axis is a world axis (plus or minus), in order.
bool AlongTheWorld(const glm::mat3& a) {
    return a[0][1] == 0.0f && a[0][2] == 0.0f && a[1][0] == 0.0f && a[1][2] == 0.0f &&
           a[2][0] == 0.0f && a[2][1] == 0.0f && std::abs(a[0][0]) == 1.0f &&
           std::abs(a[1][1]) == 1.0f && std::abs(a[2][2]) == 1.0f;
}

}  // namespace

Bounds ShapeBounds(const WorldShape& shape) {
    Bounds bounds;
    ShapeBounds(shape, &bounds);
    return bounds;
}

void ShapeBounds(const WorldShape& shape, Bounds* out) {
    // ProjectedRadius on each world axis, where the dot product with an axis is
    // the component on it (the same value: only the sign of a zero may differ,
    // and every use takes its size).
    // Each world axis's extent is worked out by a function of the axis, so
    // that the values stay in registers.
    const glm::mat3& a = shape.axes;
    glm::vec3 extent(0.0f);
    // Axes along the world's (under parents that only move and scale): the sums
    // below come to AlignedShapeBounds's values exactly, their zero terms adding
    // nothing.
    if (AlongTheWorld(a) &&
        AlignedShapeBounds(shape.kind, shape.pointyTop, shape.center, shape.half, out)) {
        return;
    }
    switch (shape.kind) {
        case ShapeKind::Sphere:
            extent = glm::vec3(shape.half.x);
            break;
        case ShapeKind::Box: {
            auto along = [&a, &shape](int j) {
                return std::abs(a[0][j]) * shape.half.x + std::abs(a[1][j]) * shape.half.y +
                       std::abs(a[2][j]) * shape.half.z;
            };
            extent = glm::vec3(along(0), along(1), along(2));
            break;
        }
        case ShapeKind::HexPrism: {
            // Three of HexCorners's corners, as it scales them.
            const glm::vec2* unit = shape.pointyTop ? kPointyCorners : kFlatCorners;
            const float cx0 = unit[0].x * shape.half.x, cz0 = unit[0].y * shape.half.z;
            const float cx1 = unit[1].x * shape.half.x, cz1 = unit[1].y * shape.half.z;
            const float cx2 = unit[2].x * shape.half.x, cz2 = unit[2].y * shape.half.z;
            auto along = [&](int j) {
                const float lx = a[0][j], lz = a[2][j];
                float ring = std::max(0.0f, std::abs(lx * cx0 + lz * cz0));
                ring = std::max(ring, std::abs(lx * cx1 + lz * cz1));
                ring = std::max(ring, std::abs(lx * cx2 + lz * cz2));
                return std::abs(a[1][j]) * shape.half.y + ring;
            };
            extent = glm::vec3(along(0), along(1), along(2));
            break;
        }
    }
    out->min = shape.center - extent;
    out->max = shape.center + extent;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b, float tolerance) {
    if (a.kind == ShapeKind::Sphere) return SphereOverlaps(a, b, tolerance);
    if (b.kind == ShapeKind::Sphere) return SphereOverlaps(b, a, tolerance);
    return PolytopesOverlap(a, b, tolerance);
}

bool RayShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
              float maxDistance, float* distance, glm::vec3* normal) {
    if (shape.kind == ShapeKind::Sphere) {
        const glm::vec3 m = origin - shape.center;
        const float r = shape.half.x;
        const float c = glm::dot(m, m) - r * r;
        if (c <= 0.0f) return false;  // starts inside
        const float b = glm::dot(m, direction);
        if (b > 0.0f) return false;  // starts outside, points away
        const float disc = b * b - c;
        if (disc < 0.0f) return false;
        const float t = -b - std::sqrt(disc);
        if (t > maxDistance) return false;
        *distance = t;
        *normal = glm::normalize(origin + t * direction - shape.center);
        return true;
    }
    Slab slabs[4];
    int count = 0;
    if (shape.kind == ShapeKind::Box) {
        for (int i = 0; i < 3; ++i) slabs[count++] = Slab{shape.axes[i], shape.half[i]};
    } else {
        slabs[count++] = Slab{shape.axes[1], shape.half.y};
        HexSideSlab sides[3];
        HexSideSlabs(shape, sides);
        for (const HexSideSlab& s : sides) {
            slabs[count++] =
                Slab{s.normal.x * shape.axes[0] + s.normal.y * shape.axes[2], s.halfWidth};
        }
    }
    float enter = -INFINITY;
    float exit = INFINITY;
    glm::vec3 enterNormal(0.0f);
    const glm::vec3 rel = origin - shape.center;
    for (int i = 0; i < count; ++i) {
        const float along = glm::dot(slabs[i].normal, rel);
        const float speed = glm::dot(slabs[i].normal, direction);
        const float w = slabs[i].halfWidth;
        if (std::abs(speed) < 1e-12f) {
            if (std::abs(along) > w) return false;
            continue;
        }
        float t0 = (-w - along) / speed;
        float t1 = (w - along) / speed;
        // The plane crossed first faces the ray: its outward normal opposes it.
        glm::vec3 n = speed > 0.0f ? -slabs[i].normal : slabs[i].normal;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterNormal = n;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (enter < 0.0f || enter > maxDistance) return false;  // inside, or beyond reach
    *distance = enter;
    *normal = enterNormal;
    return true;
}

}  // namespace hex
