// The punch and rotation tweens, and the starters that tween a transform.

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

#include "platform/tween/tween.h"

namespace hex {
namespace {

glm::vec3 ClampLength(const glm::vec3& v, float maxLength) {
    const float length = glm::length(v);
    if (length <= maxLength || length == 0.0f) return v;
    return v * (maxLength / length);
}

// A vector swung through a row of offsets from its start value, one eased
// segment per offset; the last offset is zero, so it ends where it began.
class PunchTween final : public TweenCore {
public:
    PunchTween(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
               const glm::vec3& punch, float seconds, int vibrato, float elasticity)
        : get_(std::move(get)), set_(std::move(set)) {
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        float strength = glm::length(punch);
        const int segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * seconds));
        const float decay = strength / static_cast<float>(segments);
        // Segment i lasts in proportion to i + 1; the shares are kept as running ends.
        const float total = static_cast<float>(segments) * static_cast<float>(segments + 1) / 2.0f;
        float end = 0.0f;
        for (int i = 0; i < segments; ++i) {
            end += static_cast<float>(i + 1) / total;
            ends_.push_back(i == segments - 1 ? 1.0f : end);
            if (i == segments - 1) {
                offsets_.emplace_back(0.0f);
            } else {
                if (i == 0) {
                    offsets_.push_back(punch);
                } else if (i % 2 == 1) {
                    offsets_.push_back(-ClampLength(punch, strength * elasticity));
                } else {
                    offsets_.push_back(ClampLength(punch, strength));
                }
                strength -= decay;
            }
        }
    }
    void Begin() override { start_ = get_(); }
    float Distance() const override { return glm::length(offsets_.front()); }
    void Apply(float x, Ease ease) override {
        const auto it = std::lower_bound(ends_.begin(), ends_.end(), x);
        const size_t i =
            it == ends_.end() ? ends_.size() - 1 : static_cast<size_t>(it - ends_.begin());
        const float from = i == 0 ? 0.0f : ends_[i - 1];
        const float span = ends_[i] - from;
        const float local = span > 0.0f ? (x - from) / span : 1.0f;
        const glm::vec3 previous = i == 0 ? glm::vec3(0.0f) : offsets_[i - 1];
        set_(start_ + TweenMix(previous, offsets_[i], Evaluate(ease, local)));
    }

private:
    std::function<glm::vec3()> get_;
    std::function<void(glm::vec3)> set_;
    std::vector<float> ends_;  // share of the whole at which each segment ends
    std::vector<glm::vec3> offsets_;
    glm::vec3 start_{0.0f};
};

// The same order as Transform::SetLocalEulerAngles: z first, then x, then y.
glm::quat EulerDegreesToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// A local rotation turned by the shortest way to a fixed end.
class RotationTween final : public TweenCore {
public:
    RotationTween(Transform& transform, const glm::quat& end) : transform_(transform), end_(end) {}
    void Begin() override { start_ = transform_.localRotation(); }
    float Distance() const override {
        const float d = std::min(std::abs(glm::dot(start_, end_)), 1.0f);
        return glm::degrees(2.0f * std::acos(d));
    }
    void Apply(float x, Ease ease) override {
        const float e = Evaluate(ease, x);
        if (e >= 1.0f) {
            transform_.SetLocalRotation(end_);
        } else if (e <= 0.0f) {
            transform_.SetLocalRotation(start_);
        } else {
            // glm::slerp picks whichever of q and -q (the same rotation) is nearer,
            // so the turn goes the short way round.
            transform_.SetLocalRotation(glm::slerp(start_, end_, e));
        }
    }

private:
    Transform& transform_;
    glm::quat end_;
    glm::quat start_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace

// The setters below hold the raw transform: a tween with a target never steps
// once its target is destroyed, and the memory outlives the destruction.

Tween Tweens::Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                    const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    return Add(std::make_unique<PunchTween>(std::move(getter), std::move(setter), punch, duration,
                                            vibrato, elasticity),
               duration);
}

Tween Tweens::Move(GameObject& object, const glm::vec3& end, float duration) {
    Transform* t = &object.transform();
    return To([t] { return t->position(); }, [t](const glm::vec3& p) { t->SetPosition(p); }, end,
              duration)
        .SetTarget(object);
}

Tween Tweens::MoveY(GameObject& object, float end, float duration) {
    Transform* t = &object.transform();
    return To([t] { return t->position().y; },
              [t](float y) {
                  glm::vec3 p = t->position();
                  p.y = y;
                  t->SetPosition(p);
              },
              end, duration)
        .SetTarget(object);
}

Tween Tweens::LocalMove(GameObject& object, const glm::vec3& end, float duration) {
    Transform* t = &object.transform();
    return To([t] { return t->localPosition(); },
              [t](const glm::vec3& p) { t->SetLocalPosition(p); }, end, duration)
        .SetTarget(object);
}

Tween Tweens::LocalMoveY(GameObject& object, float end, float duration) {
    Transform* t = &object.transform();
    return To([t] { return t->localPosition().y; },
              [t](float y) {
                  glm::vec3 p = t->localPosition();
                  p.y = y;
                  t->SetLocalPosition(p);
              },
              end, duration)
        .SetTarget(object);
}

Tween Tweens::Scale(GameObject& object, const glm::vec3& end, float duration) {
    Transform* t = &object.transform();
    return To([t] { return t->localScale(); }, [t](const glm::vec3& s) { t->SetLocalScale(s); },
              end, duration)
        .SetTarget(object);
}

Tween Tweens::Scale(GameObject& object, float end, float duration) {
    return Scale(object, glm::vec3(end), duration);
}

Tween Tweens::LocalRotate(GameObject& object, const glm::vec3& eulerDegrees, float duration) {
    return AddFor(
        object,
        std::make_unique<RotationTween>(object.transform(), EulerDegreesToQuat(eulerDegrees)),
        duration);
}

Tween Tweens::PunchScale(GameObject& object, const glm::vec3& punch, float duration, int vibrato,
                         float elasticity) {
    Transform* t = &object.transform();
    return AddFor(object,
                  std::make_unique<PunchTween>([t] { return t->localScale(); },
                                               [t](const glm::vec3& s) { t->SetLocalScale(s); },
                                               punch, duration, vibrato, elasticity),
                  duration);
}

}  // namespace hex
