#pragma once
// 3D colliders and rigid bodies. A collider joins the physics when it is enabled
// on an active object and leaves at once when it is disabled, deactivated or
// destroyed (leaving raises no exit call). The object's scale scales the shape.
//
// Bodies are moved by their transforms only: the game simulates no forces, so a
// rigid body's role is to make its colliders' trigger pairs report (a pair
// reports when at least one side has a body and at least one is a trigger).

#include <cstdint>

#include "platform/core/object.h"
#include "platform/physics/shapes.h"

namespace hex {

class Physics;
class Rigidbody;

// Base of the 3D colliders.
class Collider : public Component {
public:
    Collider() = default;
    // Copies carry the authored values; the copy joins the physics when enabled.
    Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}

    bool isTrigger = false;  // overlaps are reported as trigger calls

    // The world box around the collider where it stands now.
    Bounds bounds() const;
    // The shape placed in the world where it stands now.
    WorldShape worldShape() const;
    // The body this collider belongs to: on its object or the nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    // Makes the physics re-read the shape's fields after they were changed directly.
    // Not needed for values set before the next physics step or ray cast: a new
    // collider is placed then, so fields set right after AddComponent count.
    void Refresh();

    // Joins the physics (placed at the next step or ray cast).
    void OnEnable() override;
    // Leaves the physics at once; its pairs end without exit calls.
    void OnDisable() override;

protected:
    // A shape in its object's frame, before the object's scale.
    struct ObjectShape {
        ShapeKind kind = ShapeKind::Sphere;
        bool pointyTop = true;  // hexagonal prisms: a corner points along z
        glm::vec3 center{0.0f};
        glm::vec3 half{0.5f};  // as WorldShape::half
    };
    // The shape in the object's frame before its scale: kind, centre and half sizes.
    virtual ObjectShape LocalShape() const = 0;

private:
    friend class Physics;
    // worldShape() written where the physics keeps it, with the box around it.
    void Place(WorldShape* shape, Bounds* bounds) const;

    Physics* physics_ = nullptr;
    uint32_t proxy_ = 0;
};

// A ball; the largest axis of the object's scale scales its radius.
class SphereCollider : public Collider {
public:
    using PlainEnd = SphereCollider;
    glm::vec3 center{0.0f};  // in the object's frame
    float radius = 0.5f;

protected:
    ObjectShape LocalShape() const override;
};

// A box aligned with the object's axes.
class BoxCollider : public Collider {
public:
    using PlainEnd = BoxCollider;
    glm::vec3 center{0.0f};  // in the object's frame
    glm::vec3 size{1.0f};

protected:
    ObjectShape LocalShape() const override;
};

// A convex hexagonal prism standing on the object's y axis: what a hexagon tile's
// convex trigger mesh collider is. The defaults match MeshKind::HexPrism (pointy
// top, circumradius 0.5, height 1, base at y = 0).
class HexPrismCollider : public Collider {
public:
    using PlainEnd = HexPrismCollider;
    glm::vec3 center{0.0f, 0.5f, 0.0f};  // middle of the prism, in the object's frame
    float circumradius = 0.5f;           // centre to corner
    float height = 1.0f;
    bool pointyTop = true;  // a corner points along z (else along x)

protected:
    ObjectShape LocalShape() const override;
};

// Makes the colliders of its object and its descendants report trigger pairs.
class Rigidbody : public Component {
public:
    using PlainEnd = Rigidbody;
    bool isKinematic = false;  // kinematic bodies are moved by their transform

    // The colliders below it pair anew at the next step.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hex
