#pragma once
// User-interface rectangles: where an element sits within its parent's
// rectangle, in reference-canvas units (a 1080 x 1920 canvas scaled to the
// window, see canvas.h).
//
// Placement follows the usual anchored layout:
//   anchor box      = parent rectangle interpolated at anchorMin .. anchorMax;
//   size            = anchor box size + sizeDelta;
//   pivot position  = anchor box interpolated at pivot + anchoredPosition.
// The pivot position is the object's local position, so world positions follow
// the layout and anything that moves the transform (a tween, a drag that sets the
// world position) moves the rectangle: the anchored position is read back from
// the local position. When a parent rectangle changes size, its children keep
// their anchored positions.

#include <array>
#include <glm/glm.hpp>
#include <string>

#include "platform/core/object.h"

namespace hex {

class Canvas;

// An axis-aligned rectangle in some local space.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    // Width and height.
    glm::vec2 size() const { return max - min; }
    // The middle point.
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // The point at normalised coordinates (0, 0 bottom left; 1, 1 top right).
    glm::vec2 PointAt(glm::vec2 normalized) const { return min + size() * normalized; }
    // True for points inside or on the edge.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool operator==(const Rect& other) const = default;
};

// The layout of one user-interface element. Sits on every object of a canvas
// tree that has a size: panels, images, texts, buttons.
class RectTransform : public Component {
public:
    // Anchors as fractions of the parent rectangle (both (0.5, 0.5): the centre).
    const glm::vec2& anchorMin() const { return anchorMin_; }
    const glm::vec2& anchorMax() const { return anchorMax_; }
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    // The point of the own rectangle that the position refers to, as a fraction of it.
    const glm::vec2& pivot() const { return pivot_; }
    void SetPivot(glm::vec2 pivot);
    // The size beyond the anchor box (the plain size when both anchors coincide).
    const glm::vec2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 sizeDelta);
    // Sets the size by changing sizeDelta under the current anchors.
    void SetSize(glm::vec2 size);

    // The pivot relative to the anchor reference point, in parent units.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    // All of the layout at once: the place SetAnchors, SetPivot, SetSizeDelta
    // and then SetAnchoredPosition give, laid out once.
    void SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta,
                   glm::vec2 anchoredPosition);

    // The own rectangle in local space (the pivot is at the origin).
    Rect rect() const;
    // The rectangle of the parent element (empty at the origin for a root).
    Rect parentRect() const;

    // World corners: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The world position of the rectangle's centre.
    glm::vec3 worldCenter() const;
    // The canvas on the root of this element's tree, or null.
    Canvas* canvas() const;

private:
    // Called by the parent when its rectangle changed: keeps the anchored position.
    void ParentResized();
    glm::vec2 ReferencePoint(const Rect& parent) const;
    // The own rectangle under the cached parent rectangle.
    Rect OwnRect() const;
    bool SameParent() const;
    // Adopts the current parent's rectangle if the element was moved under
    // another parent since it was last laid out (the local position stays).
    void SyncParent() const;
    // Sets the local position from an anchored position under the cached parent rectangle.
    void Place(glm::vec2 anchored);
    void ResizeChildren() const;
    // Changes a layout value while keeping the anchored position.
    template <class Change>
    void Relayout(Change change);

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    mutable Rect parentRect_;
    mutable Ref<GameObject> layoutParent_;
    mutable bool synced_ = false;
};

// A new object with a RectTransform, a root or the last child of `parent`.
GameObject& CreateUiObject(Scene& scene, std::string name, Transform* parent = nullptr);

}  // namespace hex
