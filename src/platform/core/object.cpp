#include "platform/core/object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <mutex>
#include <new>
#include <unordered_set>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace hex {
namespace {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // z first, then x, then y
}

// True for the rotation (1, 0, 0, 0) with zeros of plus sign, most objects' own.
bool IsUnturned(const glm::quat& q) {
    return (std::bit_cast<uint32_t>(q.x) | std::bit_cast<uint32_t>(q.y) |
            std::bit_cast<uint32_t>(q.z)) == 0 &&
           q.w == 1.0f;
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f;
    return d;
}

}  // namespace

// ---- Tag ----

const std::string* Tag::Intern(std::string_view text) {
    if (text.empty()) return nullptr;
    // Kept for good: tags are a handful of names written in the game's code.
    static std::mutex guard;
    static auto* texts = new std::unordered_set<std::string>();
    std::lock_guard<std::mutex> lock(guard);
    return &*texts->emplace(text).first;
}

const std::string& Tag::Empty() {
    static const std::string empty;
    return empty;
}

// ---- Transform ----

void Transform::MarkWorldDirty() {
    if (worldDirty_ && !watched_) {
        // Already dirty: every descendant is dirty too (they are recomputed after us).
        return;
    }
    worldDirty_ = true;
    if (watched_ && owner_->inScene_) owner_->scene_->NotifyTransform(*owner_);
    for (GameObject* child : children_) child->transform_.MarkWorldDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkWorldDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
}

glm::vec3 Transform::localEulerAngles() const {
    const glm::mat3 m = glm::mat3_cast(localRotation_);
    // Rotation = Ry * Rx * Rz; m is column-major (m[column][row]).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn about y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

void Transform::ComposeWorld() const {
    // The parent's matrix first: working it out (it is often moved too) then
    // keeps nothing of this one's waiting on the stack.
    const glm::mat4* parentWorld = parent_ ? &parent_->transform_.localToWorld() : nullptr;
    // Translation times rotation times scale, written out: the rotation's
    // columns scaled, and the position as the last column.
    glm::vec3 c0, c1, c2;
    const glm::vec3& s = localScale_;
    if (IsUnturned(localRotation_)) {
        // The rotation's matrix is the identity to the bit (ones, and zeros
        // of plus sign): the same columns without working it out.
        c0 = glm::vec3(1.0f * s.x, 0.0f * s.x, 0.0f * s.x);
        c1 = glm::vec3(0.0f * s.y, 1.0f * s.y, 0.0f * s.y);
        c2 = glm::vec3(0.0f * s.z, 0.0f * s.z, 1.0f * s.z);
    } else {
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        c0 = r[0] * s.x;
        c1 = r[1] * s.y;
        c2 = r[2] * s.z;
    }
    if (parentWorld) {
        // The parent's matrix times the local one, with the local last row
        // (0, 0, 0, 1) folded in: the full product's sums in its order (a
        // zero term kept for the sign of a zero), so the same to the bit.
        const glm::mat4& p = *parentWorld;
#if defined(__SSE__)
        // The same sums, a column's four rows at once: each row is worked out
        // by the same operations in the same order as below.
        const __m128 p0 = _mm_loadu_ps(&p[0][0]), p1 = _mm_loadu_ps(&p[1][0]);
        const __m128 p2 = _mm_loadu_ps(&p[2][0]), p3 = _mm_loadu_ps(&p[3][0]);
        const __m128 p3zero = _mm_mul_ps(p3, _mm_setzero_ps());
        auto column = [&](const glm::vec3& c, __m128 last) {
            __m128 sum =
                _mm_add_ps(_mm_mul_ps(p0, _mm_set1_ps(c.x)), _mm_mul_ps(p1, _mm_set1_ps(c.y)));
            sum = _mm_add_ps(sum, _mm_mul_ps(p2, _mm_set1_ps(c.z)));
            return _mm_add_ps(sum, last);
        };
        _mm_storeu_ps(&world_[0][0], column(c0, p3zero));
        _mm_storeu_ps(&world_[1][0], column(c1, p3zero));
        _mm_storeu_ps(&world_[2][0], column(c2, p3zero));
        _mm_storeu_ps(&world_[3][0], column(localPosition_, p3));
#else
        const glm::vec4 p3zero = p[3] * 0.0f;
        world_[0] = p[0] * c0.x + p[1] * c0.y + p[2] * c0.z + p3zero;
        world_[1] = p[0] * c1.x + p[1] * c1.y + p[2] * c1.z + p3zero;
        world_[2] = p[0] * c2.x + p[1] * c2.y + p[2] * c2.z + p3zero;
        world_[3] =
            p[0] * localPosition_.x + p[1] * localPosition_.y + p[2] * localPosition_.z + p[3];
#endif
    } else {
        world_[0] = glm::vec4(c0, 0.0f);
        world_[1] = glm::vec4(c1, 0.0f);
        world_[2] = glm::vec4(c2, 0.0f);
        world_[3] = glm::vec4(localPosition_, 1.0f);
    }
    worldDirty_ = false;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorld()[3]);
}

void Transform::SetPosition(const glm::vec3& world) {
    if (parent_) {
        SetLocalPosition(
            glm::vec3(glm::inverse(parent_->transform_.localToWorld()) * glm::vec4(world, 1.0f)));
    } else {
        SetLocalPosition(world);
    }
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->transform_.rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->transform_.rotation()) * world : world);
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->transform_.lossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    SetLocalRotation(localRotation_ * EulerToQuat(eulerDegrees));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

Transform* Transform::parent() const {
    return parent_ ? &parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* newParent = parent ? parent->owner_ : nullptr;
    if (newParent == parent_) {
        if (newParent) {
            // Re-parenting to the same parent moves the object to the end.
            if (newParent->endedPlainly_) owner_->scene_->EndUnplainly(*newParent);
            auto& siblings = newParent->transform_.children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), owner_), siblings.end());
            siblings.push_back(owner_);
        }
        return;
    }
    for (Transform* t = parent; t; t = t->parent()) {
        if (t == this) {
            Log::Write("SetParent refused: " + owner_->name +
                       " cannot be a child of its own descendant");
            return;
        }
    }
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    owner_->scene_->Attach(*owner_, parent);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        auto safe = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale(
            {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)});
    } else {
        MarkWorldDirty();
    }
}

void Transform::CompactChildren() const {
    if (deadChildren_ == 0) return;
    std::erase_if(children_,
                  [this](GameObject* c) { return !c->alive() || c->transform_.parent_ != owner_; });
    deadChildren_ = 0;
}

Transform* Transform::GetChild(size_t index) const {
    const auto& c = children();
    return index < c.size() ? &c[index]->transform_ : nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::RemoveChildLater(GameObject*) {
    ++deadChildren_;
}

// ---- Component ----

Transform& Component::transform() const {
    return gameObject_->transform();
}

Scene& Component::scene() const {
    return gameObject_->scene();
}

Engine& Component::engine() const {
    Engine* own = scene().engine();
    return own ? *own : Engine::Current();
}

void Component::MakeLife() const {
    life_ = MakeObjectLife(alive_);
    // The record learns of the unload from the object's destructor, which then runs.
    if (gameObject_->endedPlainly_) gameObject_->scene_->EndUnplainly(*gameObject_);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && alive() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_ || !alive() || !gameObject_->inScene_ || !gameObject_->activeInHierarchy_)
        return;
    if (enabled) {
        gameObject_->scene_->Activate(*this);
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::StartCoroutine(Sequence sequence) {
    Engine* engine = gameObject_ ? gameObject_->scene_->engine() : nullptr;
    if (!engine || !alive() || !gameObject_->activeInHierarchy()) {
        // An inactive or detached owner cannot run a sequence: it is dropped.
        return;
    }
    engine->scheduler().Start(*this, std::move(sequence));
}

void Component::StopAllCoroutines() {
    if (Engine* engine = gameObject_ ? gameObject_->scene_->engine() : nullptr) {
        engine->scheduler().StopSequences(*this);
    }
}

void Component::Invoke(std::string name, double delay, std::function<void()> fn) {
    if (Engine* engine = gameObject_ ? gameObject_->scene_->engine() : nullptr) {
        engine->scheduler().Invoke(*this, std::move(name), delay, std::move(fn));
    }
}

bool Component::IsInvoking(const std::string& name) const {
    Engine* engine = gameObject_ ? gameObject_->scene_->engine() : nullptr;
    return engine && engine->scheduler().IsInvoking(*this, name);
}

void Component::CancelInvoke(const std::string& name) {
    if (Engine* engine = gameObject_ ? gameObject_->scene_->engine() : nullptr) {
        engine->scheduler().CancelInvoke(*this, name);
    }
}

// ---- ComponentList ----

ComponentList::~ComponentList() {
    // In order, each still listed while it ends, as a vector's elements are.
    for (uint32_t i = 0; i < size_; ++i) {
        if (Component* c = data_[i].get()) data_[i].get_deleter()(c);
        (void)data_[i].release();
    }
    if (data_ != inline_) {
        for (uint32_t i = 0; i < size_; ++i) data_[i].~ComponentPtr();
        SceneMemory::Release(data_);
    }
}

void ComponentList::reserve(size_t n, SceneMemory& memory) {
    if (n <= capacity_) return;
    if (n > 0xffffffffu / sizeof(ComponentPtr)) throw std::bad_array_new_length();
    auto* room = static_cast<ComponentPtr*>(
        memory.Allocate(n * sizeof(ComponentPtr), alignof(ComponentPtr)));
    for (uint32_t i = 0; i < size_; ++i) {
        new (room + i) ComponentPtr(std::move(data_[i]));
        if (data_ != inline_) data_[i].~ComponentPtr();
    }
    if (data_ != inline_) SceneMemory::Release(data_);
    data_ = room;
    capacity_ = static_cast<uint32_t>(n);
}

void ComponentList::push_back(ComponentPtr component, SceneMemory& memory) {
    // Past the room inside, the first block holds four, so the third and
    // fourth (a hexagon's body and collider) do not move the list.
    if (size_ == capacity_) reserve(std::max<size_t>(4, 2 * size_t{capacity_}), memory);
    if (data_ == inline_) {
        data_[size_] = std::move(component);
    } else {
        new (data_ + size_) ComponentPtr(std::move(component));
    }
    ++size_;
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string&& objectName)
    : scene_(&scene), name(std::move(objectName)) {
    transform_.owner_ = this;
    transform_.children_ = ChildList(SceneAllocator<GameObject*>(&scene.memory_));
}

GameObject::GameObject(Scene& scene, const std::string& objectName)
    : scene_(&scene), name(objectName) {
    transform_.owner_ = this;
    transform_.children_ = ChildList(SceneAllocator<GameObject*>(&scene.memory_));
}

GameObject::~GameObject() {
    // References learn that the memory is gone.
    if (life_) *life_ = ObjectLife{false, false};
    for (auto& c : components_) {
        if (c->life_) *c->life_ = ObjectLife{false, false};
    }
}

void GameObject::MakeLife() const {
    life_ = MakeObjectLife(alive_);
    // The record learns of the unload from the destructor, which then runs.
    if (endedPlainly_) scene_->EndUnplainly(*const_cast<GameObject*>(this));
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (inScene_ && alive()) {
        const GameObject* p = transform_.parent_;
        scene_->UpdateActive(*this, p ? p->activeInHierarchy_ : true);
    }
}

void ComponentEnd::operator()(Component* component) const {
    // The memory starts where the whole object does.
    void* memory = dynamic_cast<void*>(component);
    component->~Component();
    SceneMemory::Release(memory);
}

void* GameObject::AllocateComponent(size_t size, size_t align) {
    return scene_->memory_.Allocate(size, align);
}

Component& GameObject::AttachComponent(ComponentPtr component, Component::Cloner cloner,
                                       bool updates, bool endsPlainly) {
    // The list changes: the destructor's work is to be done after all.
    if (endedPlainly_) scene_->EndUnplainly(*this);
    if (!endsPlainly) componentsEndPlainly_ = false;
    Component& c = *component;
    c.gameObject_ = this;
    c.alive_ = true;
    c.cloner_ = cloner;
    c.updates_ = updates;
    c.inFrame_ = activeInHierarchy_;
    components_.push_back(std::move(component), scene_->memory_);
    if (inScene_ && alive()) {
        if (updates) scene_->updaters_.push_back(&c);
        if (activeInHierarchy_) scene_->Activate(c);
    }
    return c;
}

}  // namespace hex
