/*
 * Simulates particle effects and steps them once per frame. The service's Late hook calls Step,
 * which calls Simulate on each listed system; that settles a pending awake play, ages and moves
 * the living particles, emits new ones and finishes a system that is done. Enabling a system lists
 * it with the service, so the service must exist by then; disabling or destroying takes it off.
 * The flags in run_ decide when a system counts as done, and Play takes its seed from the
 * service's stream.
 */
#include "platform/fx/particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace hex {
namespace {

// A cycle never runs shorter than this, so a zero duration cannot spin a step
// into endless cycles.
constexpr float kMinCycle = 0.01f;
// Mixed into the engine's seed so that particle draws never mirror the game's.
constexpr uint64_t kSeedSalt = 0x5DEECE66DA3B9F17ull;

// Piecewise linear through keys sorted by t; flat beyond the ends.
template <class Key, class Value, class Get>
Value Evaluate(const std::vector<Key>& keys, float t, Value none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().t) return get(keys.front());
    // Stops at the first key beyond t. Keys at 0.2 and 0.6 with values 1 and 3 give f = 0.25 at t
    // = 0.3, and so 1.5. Where two later keys share a t the value jumps: the strict comparison
    // passes over the pair, and the second value holds from there.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        if (t < b.t) {
            const float span = b.t - a.t;
            const float f = span > 0.0f ? (t - a.t) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * f;
        }
    }
    return get(keys.back());
}

}  // namespace

// Reseeds the generator and zeroes the cycle time and the owed fraction, but keeps the living
// particles. Without the service every play gets the same fixed seed and repeats its draws.
void ParticleSystem::Play() {
    Run& r = *run_;
    r.awakePending = false;
    if (r.emitting) return;
    r.emitting = true;
    r.played = true;
    r.stopped = false;
    r.time = 0.0f;
    r.emitCarry = 0.0f;
    Engine* engine = gameObject().scene().engine();
    Particles* service = engine ? engine->Find<Particles>() : nullptr;
    r.random.Seed(service ? service->NextSeed() : kSeedSalt);
}

// Clearing awakePending also cancels an awake play that has not started yet. played stays set, so
// Simulate still finishes the system, stop action included, once the last particle has died.
void ParticleSystem::Stop() {
    Run& r = *run_;
    r.awakePending = false;
    if (!r.played) return;
    r.emitting = false;
    r.stopped = true;
}

void ParticleSystem::Clear() {
    run_->particles.clear();
}

bool ParticleSystem::isPlaying() const {
    const Run& r = *run_;
    return AwaitsAwakePlay() || (r.played && !r.stopped && (r.emitting || !r.particles.empty()));
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::Simulate(float dt) {
    Run& r = *run_;
    if (r.awakePending) {
        r.awakePending = false;
        if (playOnAwake) Play();
    }
    if (dt > 0.0f) Advance(dt);
    if (r.played && !r.emitting && r.particles.empty()) Finish();
}

void ParticleSystem::Advance(float dt) {
    Run& r = *run_;
    // Gravity pulls along world down, whatever the simulation space.
    glm::vec3 pull(0.0f, -gravity, 0.0f);
    // The emitter's transform applies to local motion later, so the pull goes through its inverse
    // first. At a uniform scale of 2 and gravity 10 the local pull is 5, which is 10 again in the
    // world.
    if (!worldSpace) pull = glm::inverse(glm::mat3(transform().localToWorld())) * pull;

    // The living age and move first, so that particles born in this step start at age 0.
    std::erase_if(r.particles, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    for (Particle& p : r.particles) {
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }

    const float cycle = std::max(duration, kMinCycle);
    float remaining = dt;
    // Splits the step at cycle ends so that bursts fire in every cycle it crosses. Looping with
    // duration 1, time 0.9 and dt 0.3, it emits over 0.1 s, wraps to 0, then emits over 0.2 s.
    while (r.emitting && remaining > 0.0f) {
        const float span = std::min(remaining, cycle - r.time);
        EmitOver(span);
        r.time += span;
        remaining -= span;
        if (r.time >= cycle) {
            if (looping) {
                r.time = 0.0f;
            } else {
                r.time = cycle;
                r.emitting = false;
            }
        }
    }

    for (Particle& p : r.particles) {
        const float t = p.normalizedAge();
        p.size = p.startSize *
                 Evaluate(sizeOverLifetime, t, 1.0f, [](const FloatKey& k) { return k.value; });
        p.color = p.startColor * Evaluate(colorOverLifetime, t, glm::vec4(1.0f),
                                          [](const ColorKey& k) { return k.color; });
    }
}

void ParticleSystem::EmitOver(float span) {
    Run& r = *run_;
    const float from = r.time;
    const float to = r.time + span;
    // The range is half open: a burst on the boundary of two spans fires only in the later one,
    // and a burst at 0 fires as the cycle starts. One timed at the cycle's end is not reached.
    for (const ParticleBurst& burst : bursts) {
        if (burst.time >= from && burst.time < to) Emit(burst.count);
    }
    // At 10 per second and steps of 0.016 s each step adds 0.16; the seventh reaches 1.12, emits
    // one and keeps 0.12. Whole particles that Emit turns away at the cap are not owed later.
    r.emitCarry += std::max(rateOverTime, 0.0f) * span;
    const float whole = std::floor(r.emitCarry);
    r.emitCarry -= whole;
    Emit(static_cast<int>(whole));
}

void ParticleSystem::Emit(int count) {
    Run& r = *run_;
    // The order and number of draws decide what a seed produces, so adding, removing or moving one
    // changes the particles of every effect that reaches it.
    Random& rng = r.random;
    const glm::mat4& toWorld = transform().localToWorld();
    const glm::mat3 turn(toWorld);
    for (int i = 0; i < count && static_cast<int>(r.particles.size()) < maxParticles; ++i) {
        Particle p;
        p.lifetime = std::max(rng.Range(startLifetime.min, startLifetime.max), 1e-3f);
        const float speed = rng.Range(startSpeed.min, startSpeed.max);
        p.startSize = p.size = rng.Range(startSize.min, startSize.max);
        p.rotation = rng.Range(startRotation.min, startRotation.max);
        p.spin = rng.Range(spin.min, spin.max);
        if (!startColors.empty()) {
            const int pick = rng.RangeExclusive(0, static_cast<int>(startColors.size()));
            p.startColor = startColors[static_cast<size_t>(pick)];
        }
        p.color = p.startColor;

        const float phi = rng.Range(0.0f, glm::two_pi<float>());
        glm::vec3 where(0.0f);
        glm::vec3 dir(0.0f, 1.0f, 0.0f);
        switch (shape) {
            case ParticleShape::Sphere: {
                const float z = rng.Range(-1.0f, 1.0f);
                // Radius of the unit sphere's circle at height z, 0.8 at z = 0.6. The clamp keeps
                // rounding from putting a negative number under the root.
                const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = {ring * std::cos(phi), z, ring * std::sin(phi)};
                // The cube root spreads births evenly through the volume.
                where = dir * (radius * std::cbrt(rng.Value()));
                break;
            }
            case ParticleShape::Cone: {
                // Births farther out on the disc lean farther out, up to the cone's angle.
                const float f = std::sqrt(rng.Value());
                where = {radius * f * std::cos(phi), 0.0f, radius * f * std::sin(phi)};
                const float lean = glm::radians(coneAngle) * f;
                dir = {std::sin(lean) * std::cos(phi), std::cos(lean),
                       std::sin(lean) * std::sin(phi)};
                break;
            }
            case ParticleShape::Ring:
                dir = {std::cos(phi), 0.0f, std::sin(phi)};
                where = dir * radius;
                break;
        }
        p.velocity = dir * speed;
        if (worldSpace) {
            where = glm::vec3(toWorld * glm::vec4(where, 1.0f));
            p.velocity = turn * p.velocity;
        }
        p.position = where;
        // Added after the transform, so in world space it follows the world axes however the
        // emitter is turned.
        p.velocity += constantVelocity;
        r.particles.push_back(p);
    }
}

// played is cleared so that later steps do not finish the system again and repeat its stop action.
void ParticleSystem::Finish() {
    run_->played = false;
    run_->stopped = false;
    if (stopAction == StopAction::Destroy) scene().Destroy(gameObject());
}

void ParticleSystem::OnEnable() {
    Engine* engine = scene().engine();
    Particles* service = engine ? engine->Find<Particles>() : nullptr;
    if (service && !run_->registered) {
        service->Add(*this);
        run_->registered = true;
    }
    run_->awakePending = true;
}

void ParticleSystem::OnDisable() {
    // Hiding an effect ends it without its stop action: it was not done, only hidden.
    Run& r = *run_;
    r.emitting = false;
    r.played = false;
    r.stopped = false;
    r.awakePending = false;
    r.particles.clear();
    Engine* engine = scene().engine();
    if (engine && r.registered) {
        if (Particles* service = engine->Find<Particles>()) service->Remove(*this);
        r.registered = false;
    }
}

void ParticleSystem::OnDestroy() {
    Engine* engine = scene().engine();
    if (engine && run_->registered) {
        if (Particles* service = engine->Find<Particles>()) service->Remove(*this);
        run_->registered = false;
    }
}

Particles::Particles(Engine& engine) : engine_(engine) {
    hook_ = engine_.AddHook(Phase::Late, [this]() { Step(engine_.time().deltaTime); });
}

Particles::~Particles() {
    engine_.RemoveHook(hook_);
}

uint64_t Particles::NextSeed() {
    const uint64_t seed = engine_.random().seed();
    // seeded_ covers the first call, when an engine seed of 0 would match the initial seededFrom_.
    // After that, only a different seed value restarts the stream.
    if (!seeded_ || seed != seededFrom_) {
        seeds_.Seed(seed ^ kSeedSalt);
        seededFrom_ = seed;
        seeded_ = true;
    }
    return seeds_.NextU64();
}

void Particles::Step(float dt) {
    // By index over the systems present at the start: a system that leaves
    // during the step (its stop action destroyed it) leaves a null behind.
    stepping_ = true;
    // Systems enabled during the step are appended past count and wait for the next one; indexing
    // survives the list reallocating.
    const size_t count = systems_.size();
    for (size_t i = 0; i < count; ++i) {
        if (ParticleSystem* system = systems_[i]) system->Simulate(dt);
    }
    stepping_ = false;
    std::erase(systems_, nullptr);
}

void Particles::Add(ParticleSystem& system) {
    systems_.push_back(&system);
}

void Particles::Remove(ParticleSystem& system) {
    auto it = std::find(systems_.begin(), systems_.end(), &system);
    if (it == systems_.end()) return;
    // Erasing during a step would shift the later systems down by one and make Step skip the next.
    if (stepping_) {
        *it = nullptr;
    } else {
        systems_.erase(it);
    }
}

}  // namespace hex
