/*
 * Keeps each element's local position, anchors and size consistent with its parent's rectangle.
 * The anchored position is not stored: it is derived from the local position and a cached parent
 * rectangle. Code that uses this cache runs SyncParent first, which adopts the current parent's
 * rectangle on first use or after a move to another parent. A changed own rectangle travels down
 * the tree through ResizeChildren and ParentResized, and stops where a rectangle comes out equal.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"

namespace hex {

template <class Change>
void RectTransform::Relayout(Change change) {
    // Read before the change, because the same local position means another anchored position
    // under new anchors. Moving both anchors from 0.5 to 0 in a parent spanning -500 to 500, with
    // anchored x 20, moves the reference from 0 to -500 and local x from 20 to -480.
    const glm::vec2 anchored = anchoredPosition();
    const Rect before = rect();
    change();
    Place(anchored);
    if (rect() != before) ResizeChildren();
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    Relayout([&] { anchorMin_ = anchor; });
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    Relayout([&] { anchorMax_ = anchor; });
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Relayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    Relayout([&] { pivot_ = pivot; });
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    Relayout([&] { sizeDelta_ = sizeDelta; });
}

void RectTransform::SetSize(glm::vec2 size) {
    // The parent rectangle is used in the next line, before SetSizeDelta would sync it. With
    // anchors 0 to 1 in a parent 1000 wide, a size of 800 becomes a sizeDelta of -200.
    SyncParent();
    SetSizeDelta(size - (anchorMax_ - anchorMin_) * parentRect_.size());
}

glm::vec2 RectTransform::anchoredPosition() const {
    SyncParent();
    return glm::vec2(transform().localPosition()) - ReferencePoint(parentRect_);
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    SyncParent();
    Place(position);
}

void RectTransform::SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                              glm::vec2 sizeDelta, glm::vec2 anchoredPosition) {
    SyncParent();
    const Rect before = OwnRect();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    // The anchored position is given, so the old one need not be read back, and one Place after
    // all the values are set is enough.
    Place(anchoredPosition);
    if (OwnRect() != before) ResizeChildren();
}

Rect RectTransform::rect() const {
    SyncParent();
    return OwnRect();
}

Rect RectTransform::parentRect() const {
    SyncParent();
    return parentRect_;
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.min.x, r.min.y, 0.0f}), t.TransformPoint({r.min.x, r.max.y, 0.0f}),
            t.TransformPoint({r.max.x, r.max.y, 0.0f}), t.TransformPoint({r.max.x, r.min.y, 0.0f})};
}

glm::vec3 RectTransform::worldCenter() const {
    const glm::vec2 c = rect().center();
    return transform().TransformPoint({c.x, c.y, 0.0f});
}

// Looks at the topmost object only; a Canvas further down the tree is passed over.
Canvas* RectTransform::canvas() const {
    const Transform* t = &transform();
    while (t->parent()) t = t->parent();
    return t->gameObject().GetComponent<Canvas>();
}

// The pivot picks the point within the anchor box, so it has no effect here when both anchors
// coincide.
glm::vec2 RectTransform::ReferencePoint(const Rect& parent) const {
    const glm::vec2 boxMin = parent.PointAt(anchorMin_);
    const glm::vec2 boxMax = parent.PointAt(anchorMax_);
    return boxMin + (boxMax - boxMin) * pivot_;
}

bool RectTransform::SameParent() const {
    const Transform* parent = transform().parent();
    const GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
    // A reference whose memory is gone never matches: a new parent may live at its address.
    if (!parentObject) return layoutParent_.raw() == nullptr;
    return layoutParent_.raw() == parentObject && layoutParent_.readable();
}

// Local space has the pivot at the origin: a 200 x 100 element with pivot (0.5, 0) spans (-100, 0)
// to (100, 100).
Rect RectTransform::OwnRect() const {
    const glm::vec2 size = (anchorMax_ - anchorMin_) * parentRect_.size() + sizeDelta_;
    return {-pivot_ * size, (glm::vec2(1.0f) - pivot_) * size};
}

void RectTransform::SyncParent() const {
    if (synced_ && SameParent()) return;
    const bool wasSynced = synced_;
    const Rect before = OwnRect();
    Transform* parent = transform().parent();
    GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
    // Set before the parent is asked for its rectangle: that call may sync the parent, which can
    // call ParentResized on this element, and the marks keep that from starting a second sync.
    synced_ = true;
    layoutParent_ = Ref<GameObject>(parentObject);
    const RectTransform* parentRect =
        parentObject ? parentObject->GetComponent<RectTransform>() : nullptr;
    parentRect_ = parentRect ? parentRect->rect() : Rect{};
    // The first sync has no earlier layout to compare with, so children are told only on later
    // ones.
    if (wasSynced && OwnRect() != before) ResizeChildren();
}

void RectTransform::Place(glm::vec2 anchored) {
    glm::vec3 local = transform().localPosition();
    const glm::vec2 point = ReferencePoint(parentRect_) + anchored;
    local.x = point.x;
    local.y = point.y;
    transform().SetLocalPosition(local);
}

void RectTransform::ResizeChildren() const {
    for (GameObject* child : transform().children()) {
        if (RectTransform* rt = child->GetComponent<RectTransform>()) rt->ParentResized();
    }
}

void RectTransform::ParentResized() {
    // The cached rectangle belongs to no parent or to another one, so no anchored position can be
    // kept; the element adopts the new rectangle where it stands.
    if (!synced_ || !SameParent()) {
        SyncParent();
        return;
    }
    const RectTransform* parent = transform().parent()->gameObject().GetComponent<RectTransform>();
    const Rect after = parent ? parent->rect() : Rect{};
    if (after == parentRect_) return;
    // Must use the old parent rectangle, before it is overwritten. With both anchors at 1 and
    // local x 480, a parent growing from -500..500 to -600..600 keeps anchored x at -20 and moves
    // the element to 580.
    const glm::vec2 anchored = glm::vec2(transform().localPosition()) - ReferencePoint(parentRect_);
    const Rect before = OwnRect();
    parentRect_ = after;
    Place(anchored);
    if (OwnRect() != before) ResizeChildren();
}

GameObject& CreateUiObject(Scene& scene, std::string name, Transform* parent) {
    GameObject& object = scene.CreateObject(std::move(name), parent);
    object.AddComponent<RectTransform>();
    return object;
}

}  // namespace hex
