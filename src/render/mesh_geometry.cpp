#include "render/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace hex {
namespace {

constexpr float kPi = 3.14159265358979f;
// Round meshes use few sides: the look is low-poly, and llvmpipe pays per vertex.
constexpr int kRoundSides = 12;

uint16_t Add(MeshGeometry& m, glm::vec3 p) {
    m.positions.push_back(p);
    return static_cast<uint16_t>(m.positions.size() - 1);
}

void Tri(MeshGeometry& m, uint16_t a, uint16_t b, uint16_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Turns a triangle round when its right-handed normal points towards `inside`,
// so that every face is wound the same way seen from outside.
void TriOutward(MeshGeometry& m, uint16_t a, uint16_t b, uint16_t c, glm::vec3 inside) {
    const glm::vec3 pa = m.positions[a];
    const glm::vec3 n = glm::cross(m.positions[b] - pa, m.positions[c] - pa);
    const glm::vec3 centroid = (pa + m.positions[b] + m.positions[c]) / 3.0f;
    if (glm::dot(n, centroid - inside) < 0.0f) std::swap(b, c);
    Tri(m, a, b, c);
}

// A prism or pyramid over a regular polygon in the x-z plane: `sides` corners at
// radius `r`, the first at angle `start` from +x towards +z, bottom at y0 and top at y1.
// A zero top radius makes a cone.
MeshGeometry Revolved(int sides, float start, float bottomRadius, float topRadius, float y0,
                      float y1, bool bottomCap) {
    MeshGeometry m;
    const glm::vec3 inside{0.0f, (y0 + y1) * 0.5f, 0.0f};
    std::vector<uint16_t> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const float a = start + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        bottom.push_back(Add(m, {dir.x * bottomRadius, y0, dir.y * bottomRadius}));
        if (topRadius > 0.0f) top.push_back(Add(m, {dir.x * topRadius, y1, dir.y * topRadius}));
    }
    const uint16_t apex = topRadius > 0.0f ? 0 : Add(m, {0.0f, y1, 0.0f});
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        if (topRadius > 0.0f) {
            TriOutward(m, bottom[i], bottom[j], top[j], inside);
            TriOutward(m, bottom[i], top[j], top[i], inside);
        } else {
            TriOutward(m, bottom[i], bottom[j], apex, inside);
        }
    }
    // Caps as fans from the first corner: no centre vertex needed.
    for (int i = 1; i + 1 < sides; ++i) {
        if (topRadius > 0.0f) TriOutward(m, top[0], top[i], top[i + 1], inside);
        if (bottomCap) TriOutward(m, bottom[0], bottom[i], bottom[i + 1], inside);
    }
    return m;
}

MeshGeometry HexPrism() {
    // Pointy top: a corner along +z, as the physics prism has it. The bottom is
    // never seen (hexagons stand on nothing), so it has no cap.
    return Revolved(6, kPi / 6.0f, 0.5f, 0.5f, 0.0f, 1.0f, false);
}

MeshGeometry Box() {
    MeshGeometry m;
    for (int i = 0; i < 8; ++i) {
        Add(m, {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    // Each face as two triangles over its four corners, given by the fixed axis.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        const auto a = static_cast<uint16_t>(f[0]), b = static_cast<uint16_t>(f[1]),
                   c = static_cast<uint16_t>(f[2]), d = static_cast<uint16_t>(f[3]);
        TriOutward(m, a, b, c, glm::vec3(0.0f));
        TriOutward(m, a, c, d, glm::vec3(0.0f));
    }
    return m;
}

// An icosahedron split once: 80 faces, round enough at the sizes props use.
MeshGeometry Sphere() {
    MeshGeometry m;
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const glm::vec3 corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                   {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                   {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (const glm::vec3& c : corners) Add(m, glm::normalize(c) * 0.5f);
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
    auto middle = [&](uint16_t a, uint16_t b) {
        const auto key = std::minmax(a, b);
        auto it = middles.find(key);
        if (it != middles.end()) return it->second;
        const glm::vec3 p = glm::normalize(m.positions[a] + m.positions[b]) * 0.5f;
        const uint16_t index = Add(m, p);
        middles.emplace(key, index);
        return index;
    };
    for (const auto& f : faces) {
        const auto a = static_cast<uint16_t>(f[0]), b = static_cast<uint16_t>(f[1]),
                   c = static_cast<uint16_t>(f[2]);
        const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        TriOutward(m, a, ab, ca, glm::vec3(0.0f));
        TriOutward(m, b, bc, ab, glm::vec3(0.0f));
        TriOutward(m, c, ca, bc, glm::vec3(0.0f));
        TriOutward(m, ab, bc, ca, glm::vec3(0.0f));
    }
    return m;
}

MeshGeometry Quad() {
    MeshGeometry m;
    const uint16_t a = Add(m, {-0.5f, 0.0f, -0.5f}), b = Add(m, {0.5f, 0.0f, -0.5f}),
                   c = Add(m, {0.5f, 0.0f, 0.5f}), d = Add(m, {-0.5f, 0.0f, 0.5f});
    // Facing up: "inside" is below the plane.
    TriOutward(m, a, b, c, {0.0f, -1.0f, 0.0f});
    TriOutward(m, a, c, d, {0.0f, -1.0f, 0.0f});
    return m;
}

void Bound(MeshGeometry& m) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m.boundsCenter = (lo + hi) * 0.5f;
    float r = 0.0f;
    for (const glm::vec3& p : m.positions) r = std::max(r, glm::length(p - m.boundsCenter));
    m.boundsRadius = r;
}

}  // namespace

MeshGeometry BuildMesh(MeshKind kind) {
    MeshGeometry m;
    switch (kind) {
        case MeshKind::HexPrism:
            m = HexPrism();
            break;
        case MeshKind::Box:
            m = Box();
            break;
        case MeshKind::Cylinder:
            m = Revolved(kRoundSides, 0.0f, 0.5f, 0.5f, -0.5f, 0.5f, true);
            break;
        case MeshKind::Cone:
            m = Revolved(kRoundSides, 0.0f, 0.5f, 0.0f, -0.5f, 0.5f, true);
            break;
        case MeshKind::Sphere:
            m = Sphere();
            break;
        case MeshKind::Quad:
            m = Quad();
            break;
    }
    Bound(m);
    return m;
}

}  // namespace hex
