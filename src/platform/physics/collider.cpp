// The members of the collider and body components, 3D and 2D: how each finds
// the physics service, its body and its placement.

#include "platform/physics/collider.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics.h"

namespace hex {
namespace {

Physics* PhysicsOf(const Component& c) {
    Engine* engine = c.scene().engine();
    return engine ? engine->Find<Physics>() : nullptr;
}

// The first live, enabled component of type T on the object or its ancestors.
template <class T>
T* FindBody(const GameObject& object) {
    for (const GameObject* o = &object; o;) {
        for (const auto& c : o->components()) {
            auto* body = dynamic_cast<T*>(c.get());
            if (body && body->alive() && body->enabled()) return body;
        }
        const Transform* parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

// Writes v where it is kept, one float at a time: a copy of the whole goes
// through the stack as one wide read of narrow writes, which waits for them.
void Store(glm::vec3& to, const glm::vec3& v) {
    to.x = v.x;
    to.y = v.y;
    to.z = v.z;
}

// The bits of a float with its sign cleared: the sizes of floats order as
// these do (as unsigned integers), and every NaN's lie above infinity's.
uint32_t SizeBits(float f) {
    return std::bit_cast<uint32_t>(f) & 0x7fffffffu;
}

// True when f's size lies from 2^-63 to 2^63 (not NaN): there the root of the
// float's square is the float's size again, to the bit (true of every float in
// that range), so such a length needs no root. One unsigned comparison of the
// bits, which sizes out of the range (NaN's too) all fail.
bool RootOfSquareIsExact(float f) {
    constexpr uint32_t kLow = std::bit_cast<uint32_t>(0x1p-63f);
    constexpr uint32_t kHigh = std::bit_cast<uint32_t>(0x1p63f);
    return SizeBits(f) - kLow <= kHigh - kLow;
}

// Splits a world matrix into unit axes and the length of each scaled axis. A
// skewed matrix (a rotated parent under a non-uniform scale) is squared up.
// True when the axes are the world's, each of either sign.
bool AxesAndScale(const glm::mat4& m, glm::mat3* axes, glm::vec3* scale) {
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    // Tested on the bits, all at once: a float is zero (of either sign) when
    // its size's bits are, and NaNs are not; so the answer is the comparisons'.
    const bool offAxisZero = (SizeBits(c0.y) | SizeBits(c0.z) | SizeBits(c1.x) | SizeBits(c1.z) |
                              SizeBits(c2.x) | SizeBits(c2.y)) == 0;
    // Each test as a number, so that all four are made with no branch between them.
    if ((unsigned{offAxisZero} & unsigned{RootOfSquareIsExact(c0.x)} &
         unsigned{RootOfSquareIsExact(c1.y)} & unsigned{RootOfSquareIsExact(c2.z)}) != 0) {
        // Parents that only move and scale: each column lies along its axis, and
        // the general way below gives these values to the bit, zeros' signs
        // included (a zero divided by a positive length keeps its sign), with
        // no root and no division.
        *scale = glm::vec3(std::abs(c0.x), std::abs(c1.y), std::abs(c2.z));
        const glm::vec3 x(std::copysign(1.0f, c0.x), c0.y, c0.z);
        glm::vec3 y = c1 - glm::dot(c1, x) * x;  // y.y is c1.y, the others zeros
        if (scale->y > 1e-12f) {
            y.y = std::copysign(1.0f, y.y);
        } else {
            y = std::abs(x.y) < 0.9f ? glm::normalize(glm::cross(glm::vec3(0, 0, 1), x))
                                     : glm::normalize(glm::cross(x, glm::vec3(1, 0, 0)));
        }
        // Column by column: a whole-matrix copy is a slow block move here.
        Store((*axes)[0], x);
        Store((*axes)[1], y);
        // glm::cross's sums, written here so that they stay in registers.
        Store((*axes)[2],
              glm::vec3(x.y * y.z - y.y * x.z, x.z * y.x - y.z * x.x, x.x * y.y - y.x * x.y));
        // x is a world axis; so is y (the fallback's cross gives one too), and
        // so their cross.
        return true;
    }
    *scale = glm::vec3(glm::length(c0), glm::length(c1), glm::length(c2));
    glm::vec3 x = scale->x > 0.0f ? c0 / scale->x : glm::vec3(1, 0, 0);
    glm::vec3 y = c1 - glm::dot(c1, x) * x;
    const float ly = glm::length(y);
    if (ly > 1e-12f) {
        y /= ly;
    } else {
        y = std::abs(x.y) < 0.9f ? glm::normalize(glm::cross(glm::vec3(0, 0, 1), x))
                                 : glm::normalize(glm::cross(x, glm::vec3(1, 0, 0)));
    }
    // The shapes are symmetric, so a mirrored frame may be taken as turned.
    (*axes)[0] = x;
    (*axes)[1] = y;
    (*axes)[2] = glm::cross(x, y);
    return false;
}

}  // namespace

// ---- Collider ----

WorldShape Collider::worldShape() const {
    WorldShape shape;
    Bounds bounds;
    Place(&shape, &bounds);
    return shape;
}

void Collider::Place(WorldShape* shape, Bounds* bounds) const {
    // Read field by field: a copy of the whole in wide moves would wait for the
    // narrow writes that made it.
    const ObjectShape local = LocalShape();
    const glm::mat4& m = gameObject().transform().localToWorld();
    glm::vec3 scale;
    const bool alongTheWorld = AxesAndScale(m, &shape->axes, &scale);
    shape->kind = local.kind;
    shape->pointyTop = local.pointyTop;
    // m * (center, 1), summed as glm sums a matrix times a vector.
    const glm::vec3 c = local.center;
    const glm::vec3 center =
        (glm::vec3(m[0]) * c.x + glm::vec3(m[1]) * c.y) + (glm::vec3(m[2]) * c.z + glm::vec3(m[3]));
    Store(shape->center, center);
    glm::vec3 half;
    if (local.kind == ShapeKind::Sphere) {
        half = glm::vec3(local.half.x * std::max({scale.x, scale.y, scale.z}));
    } else {
        half = local.half * scale;
    }
    Store(shape->half, half);
    // Along the world's axes the box follows from the centre and the half
    // sizes alone, which are still at hand.
    if (alongTheWorld && AlignedShapeBounds(local.kind, local.pointyTop, center, half, bounds)) {
        return;
    }
    ShapeBounds(*shape, bounds);
}

Bounds Collider::bounds() const {
    if (physics_) return physics_->PlacedBounds(proxy_);
    WorldShape shape;
    Bounds bounds;
    Place(&shape, &bounds);
    return bounds;
}

Rigidbody* Collider::attachedRigidbody() const {
    return FindBody<Rigidbody>(gameObject());
}

void Collider::Refresh() {
    if (physics_) physics_->MarkDirty(proxy_);
}

void Collider::OnEnable() {
    if (Physics* physics = PhysicsOf(*this)) physics->Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

Collider::ObjectShape SphereCollider::LocalShape() const {
    ObjectShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.half = glm::vec3(std::abs(radius));
    return s;
}

Collider::ObjectShape BoxCollider::LocalShape() const {
    ObjectShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.half = glm::abs(size) * 0.5f;
    return s;
}

Collider::ObjectShape HexPrismCollider::LocalShape() const {
    ObjectShape s;
    s.kind = ShapeKind::HexPrism;
    s.pointyTop = pointyTop;
    s.center = center;
    const float r = std::abs(circumradius);
    s.half = glm::vec3(r, std::abs(height) * 0.5f, r);
    return s;
}

void Rigidbody::OnEnable() {
    if (Physics* physics = PhysicsOf(*this)) physics->BodyChanged(gameObject());
}

void Rigidbody::OnDisable() {
    if (Physics* physics = PhysicsOf(*this)) physics->BodyChanged(gameObject());
}

// ---- Collider2D ----

PlaneQuad Collider2D::PlacedQuad(const GameObject** plane) const {
    const GameObject* root = nullptr;
    for (const Transform* t = gameObject().transform().parent(); t; t = t->parent()) {
        root = &t->gameObject();
    }
    if (plane) *plane = root;
    glm::mat4 m = gameObject().transform().localToWorld();
    if (root) m = glm::inverse(root->transform().localToWorld()) * m;
    const glm::vec2 h = LocalHalfSize();
    const glm::vec2 local[4] = {offset + glm::vec2(-h.x, -h.y), offset + glm::vec2(h.x, -h.y),
                                offset + glm::vec2(h.x, h.y), offset + glm::vec2(-h.x, h.y)};
    PlaneQuad quad;
    for (int i = 0; i < 4; ++i) quad.corners[i] = glm::vec2(m * glm::vec4(local[i], 0.0f, 1.0f));
    return quad;
}

Bounds Collider2D::bounds() const {
    if (physics_) return physics_->PlacedBounds(proxy_);
    return QuadBounds(PlacedQuad());
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return FindBody<Rigidbody2D>(gameObject());
}

void Collider2D::Refresh() {
    if (physics_) physics_->MarkDirty(proxy_);
}

void Collider2D::OnEnable() {
    if (Physics* physics = PhysicsOf(*this)) physics->Register(*this);
}

void Collider2D::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody2D::OnEnable() {
    if (Physics* physics = PhysicsOf(*this)) physics->BodyChanged(gameObject());
}

void Rigidbody2D::OnDisable() {
    if (Physics* physics = PhysicsOf(*this)) physics->BodyChanged(gameObject());
}

}  // namespace hex
