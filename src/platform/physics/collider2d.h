#pragma once
// 2D colliders of user-interface elements. They overlap in the plane of their
// topmost ancestor (the canvas): a collider's corners are taken into the local
// frame of that root and its x and y are used there, so the slots and items of
// one canvas meet however the camera or the canvas is turned. Colliders under
// different roots never meet; root objects themselves use world x and y.

#include <cstdint>

#include "platform/core/object.h"
#include "platform/physics/shapes.h"

namespace hex {

class Physics;
class Rigidbody2D;

// Base of the 2D colliders.
class Collider2D : public Component {
public:
    Collider2D() = default;
    // Copies carry the authored values; the copy joins the physics when enabled.
    Collider2D(const Collider2D& other)
        : Component(other), isTrigger(other.isTrigger), offset(other.offset) {}

    bool isTrigger = false;  // overlaps are reported as trigger calls
    glm::vec2 offset{0.0f};  // centre of the shape in the object's x-y plane

    // The box around the collider in its canvas plane (x, y; z is 0), where it stands now.
    Bounds bounds() const;
    // The shape's corners in its canvas plane, and the root that owns the plane
    // (null for a root object, which uses world x and y).
    PlaneQuad PlacedQuad(const GameObject** plane = nullptr) const;
    // The 2D body this collider belongs to: on its object or the nearest ancestor, or null.
    Rigidbody2D* attachedRigidbody() const;
    // Makes the physics re-read the shape's fields after they were changed directly.
    // Not needed for values set before the next physics step or ray cast: a new
    // collider is placed then, so fields set right after AddComponent count.
    void Refresh();

    // Joins the physics (placed at the next step or ray cast).
    void OnEnable() override;
    // Leaves the physics at once; its pairs end without exit calls.
    void OnDisable() override;

protected:
    // Half the shape's size in the object's x-y plane, before scale.
    virtual glm::vec2 LocalHalfSize() const = 0;

private:
    friend class Physics;
    Physics* physics_ = nullptr;
    uint32_t proxy_ = 0;
};

// A rectangle in the object's x-y plane.
class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1.0f};

protected:
    glm::vec2 LocalHalfSize() const override { return size * 0.5f; }
};

// Makes the 2D colliders of its object and its descendants report trigger pairs.
class Rigidbody2D : public Component {
public:
    bool isKinematic = false;  // kinematic bodies are moved by their transform

    // The colliders below it pair anew at the next step.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hex
