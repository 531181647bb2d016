#pragma once
// Particle effects: a ParticleSystem component with authored settings and a
// deterministic simulation, and the Particles service that steps every enabled
// system once per frame in scaled time and lists them for the renderer.
//
// Life of a system: Play starts a cycle of `duration` seconds in which it emits
// (`rateOverTime` per second plus `bursts`); a looping system starts the next
// cycle, a one-shot one stops emitting. Stop ends emission at once; the
// particles alive then live out their lifetimes. A system that played is done
// when it no longer emits and no particle is alive; with stopAction Destroy it
// then destroys its object (effect copies remove themselves this way).
//
// Random draws come from the system's own generator, seeded at every Play from
// a stream derived from the engine's seed: runs repeat exactly, and effects
// never shift the draws of the game's own generator.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/fx/fresh_on_copy.h"

namespace hex {

// Where new particles start and which way they move (in the emitter's axes).
enum class ParticleShape {
    Sphere,  // anywhere inside a sphere of `radius`, moving outward from its centre
    Cone,    // on a disc of `radius` in the x-z plane, moving up within `coneAngle` of +y
    Ring,    // on a circle of `radius` in the x-z plane, moving outward in that plane
};

// The look the renderer gives the particles (with `sprite`).
enum class ParticlePreset { Sparkle, Dust, Smoke, Bird, Confetti };

// What a system does once it has played and is done.
enum class StopAction { None, Destroy };

// A uniform draw between two values (equal values: a constant).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
};

// `count` particles at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// A point of a curve over a particle's life; `t` runs from 0 (birth) to 1 (death).
struct FloatKey {
    float t = 0.0f;
    float value = 1.0f;
};

// A point of a colour gradient over a particle's life (linear RGBA).
struct ColorKey {
    float t = 0.0f;
    glm::vec4 color{1.0f};
};

// One live particle, in simulation space (world, or the emitter's local space).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    glm::vec4 color{1.0f};  // start colour times the colour over life now
    float startSize = 1.0f;
    float size = 1.0f;      // start size times the size over life now
    float rotation = 0.0f;  // degrees, about the view axis of the billboard
    float spin = 0.0f;      // degrees per second
    float age = 0.0f;       // seconds since birth
    float lifetime = 1.0f;  // seconds it lives

    // Age as a fraction of the lifetime, 0 to 1.
    float normalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    // Authored settings.
    float duration = 1.0f;              // seconds of one emission cycle
    bool looping = false;               // starts the next cycle when one ends
    bool playOnAwake = true;            // plays whenever the object is shown (from its next step)
    float rateOverTime = 10.0f;         // particles per second during a cycle
    std::vector<ParticleBurst> bursts;  // fired in every cycle
    int maxParticles = 500;             // emission pauses at this many
    FloatRange startLifetime{1.0f, 1.0f};     // seconds
    FloatRange startSpeed{1.0f, 1.0f};        // units per second, along the shape's direction
    FloatRange startSize{0.2f, 0.2f};         // billboard width in units
    FloatRange startRotation{0.0f, 0.0f};     // degrees
    FloatRange spin{0.0f, 0.0f};              // degrees per second
    std::vector<glm::vec4> startColors;       // each particle picks one; empty: white
    std::vector<ColorKey> colorOverLifetime;  // multiplies the start colour; empty: 1
    std::vector<FloatKey> sizeOverLifetime;   // multiplies the start size; empty: 1
    float gravity = 0.0f;              // downward acceleration along world -y (negative: rises)
    glm::vec3 constantVelocity{0.0f};  // added to every particle, in simulation space
    ParticleShape shape = ParticleShape::Sphere;  // where particles are born
    float radius = 0.5f;                          // of the shape, in units
    float coneAngle = 25.0f;                      // degrees
    bool worldSpace = true;  // particles stay where they were born when the emitter moves
    std::string sprite;      // the sprite the renderer puts on each billboard
    ParticlePreset preset = ParticlePreset::Sparkle;  // how the renderer draws them
    StopAction stopAction = StopAction::None;         // Destroy for effect copies

    // Starts a cycle from the beginning; does nothing while it emits already.
    // Particles left from an earlier play live on.
    void Play();
    // Ends emission now; the live particles live out their lifetimes.
    void Stop();
    // Removes every live particle at once.
    void Clear();

    // Played and not yet done, unless stopped: emitting, or a one-shot system
    // whose cycle ended while its particles still live.
    bool isPlaying() const;
    // Within a cycle, creating particles.
    bool isEmitting() const { return run_->emitting || AwaitsAwakePlay(); }
    // Emitting, or some particle is alive.
    bool IsAlive() const { return isEmitting() || !run_->particles.empty(); }
    // Seconds into the current cycle.
    float time() const { return run_->time; }
    // The live particles, oldest first.
    const std::vector<Particle>& particles() const { return run_->particles; }
    // Where a particle is in the world (applies the emitter's transform in local space).
    glm::vec3 WorldPosition(const Particle& p) const;

    // Advances the system by `dt` seconds of scaled time (the Particles service
    // calls it every frame for enabled systems).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Run {
        std::vector<Particle> particles;
        Random random;
        float time = 0.0f;
        float emitCarry = 0.0f;  // fraction of a particle owed by the rate
        bool emitting = false;
        bool played = false;   // done-ness (and the stop action) applies only after a play
        bool stopped = false;  // Stop was called since the last Play
        bool registered = false;
        bool awakePending = false;  // enabled, and playOnAwake not yet looked at
    };
    // Objects are built by adding a component and then setting its fields, so
    // playOnAwake is read at the first step after enabling, not in OnEnable.
    bool AwaitsAwakePlay() const { return run_->awakePending && playOnAwake; }
    void Advance(float dt);
    void EmitOver(float span);
    void Emit(int count);
    void Finish();

    FreshOnCopy<Run> run_;
};

// The service that steps the particle systems of one engine. A system in an
// engine without it (or in no engine) stays still and is drawn by no one.
class Particles : public Service {
public:
    explicit Particles(Engine& engine);
    ~Particles() override;
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // Enabled systems, in the order they were enabled (what the renderer draws);
    // read between frames.
    const std::vector<ParticleSystem*>& systems() const { return systems_; }
    // The seed of the next Play: a stream that restarts whenever the engine is
    // seeded anew, and that draws nothing from the engine's generator.
    uint64_t NextSeed();
    // Advances every enabled system (the engine's Late phase calls it).
    void Step(float dt);

private:
    friend class ParticleSystem;
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);

    Engine& engine_;
    int hook_ = 0;
    std::vector<ParticleSystem*> systems_;  // null where one left during a step
    bool stepping_ = false;
    Random seeds_;
    uint64_t seededFrom_ = 0;
    bool seeded_ = false;
};

}  // namespace hex
