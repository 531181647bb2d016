/*
 * Steps an engine in fixed frames of 1/30 s and checks particle systems from birth to removal:
 * emission, ageing, motion, shapes and repeatable randomness. Most expected numbers come from
 * counting frames, where a particle is born at age 0 in one step and first ages in the next.
 * Particles has to be installed on the engine before stepping, since it keeps the list of running
 * systems. Tests in which an effect destroys its own object watch it through a Ref, which turns
 * false when the object goes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"
#include "platform/fx/particles.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// A burst of `count` particles at the start of each cycle, all living `lifetime` s.
ParticleSystem& AddBurst(GameObject& object, float duration, int count, float lifetime) {
    // With no continuous rate and no start speed, the burst is the only source of particles and
    // they stay put unless a test adds motion. A range with equal ends gives a fixed value, which
    // makes the frame counts predictable.
    ParticleSystem& ps = object.AddComponent<ParticleSystem>();
    ps.duration = duration;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, count}};
    ps.startLifetime = {lifetime, lifetime};
    ps.startSpeed = {0.0f, 0.0f};
    return ps;
}

// The frame (counted from 1) in which `ref` stopped existing; 0 if it never did.
template <class T>
int FrameOfDeath(Engine& engine, const Ref<T>& ref, int maxFrames) {
    // The reference is tested after each step, so a result of 8 means the object went during the
    // eighth step. Counting from 1 keeps 0 free for an object that outlived maxFrames.
    for (int frame = 1; frame <= maxFrames; ++frame) {
        engine.Step(kFrame);
        if (!ref) return frame;
    }
    return 0;
}

TEST(ParticleSystemTest, OneShotCopyRemovesItsObjectOnceItsLastParticleDies) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& effect = engine.scene().CreateTemplate("mergePS");
    // Neither time falls on a frame boundary, so rounding cannot shift the result: 0.29 s is 8.7
    // frames and 0.51 s is 15.3. In frame 16 the particles are 0.5 s old and alive, in frame 17
    // they are past their lifetime.
    ParticleSystem& authored = AddBurst(effect, 0.29f, 5, 0.51f);
    authored.stopAction = StopAction::Destroy;
    GameObject& slot = engine.scene().CreateObject("slot");

    Ref<GameObject> copy(&engine.scene().Instantiate(effect, &slot.transform()));
    Ref<ParticleSystem> system(copy->GetComponent<ParticleSystem>());
    EXPECT_TRUE(system->isPlaying());

    // Born in frame 1 at age 0, the burst is 16 frames old (0.53 s) in frame 17.
    for (int frame = 1; frame <= 16; ++frame) {
        engine.Step(kFrame);
        // This has to be an ASSERT, because the lines below reach through a Ref that is empty once
        // the copy is gone.
        ASSERT_TRUE(copy) << "frame " << frame;
        EXPECT_EQ(system->particles().size(), 5u) << "frame " << frame;
        // The 0.29 s cycle ends in frame 9; its particles keep it playing.
        EXPECT_EQ(system->isEmitting(), frame < 9) << "frame " << frame;
        EXPECT_TRUE(system->isPlaying()) << "frame " << frame;
    }
    engine.Step(kFrame);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(system);
    // The stop action takes only the effect's own object; the parent stays and merely loses the
    // child.
    EXPECT_TRUE(slot.alive());
    EXPECT_EQ(slot.transform().childCount(), 0u);
    EXPECT_TRUE(effect.alive());  // the template stays
    EXPECT_TRUE(engine.Get<Particles>().systems().empty());
}

TEST(ParticleSystemTest, EffectThatNeverEmitsRemovesItselfWhenItsCycleEnds) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& object = engine.scene().CreateObject("empty");
    // With a burst of zero there is no last particle to wait for, so the 1 s lifetime must not
    // delay the removal.
    ParticleSystem& ps = AddBurst(object, 0.25f, 0, 1.0f);
    ps.stopAction = StopAction::Destroy;
    // 0.25 s is over during frame 8 (7.5 frames).
    EXPECT_EQ(FrameOfDeath(engine, Ref<GameObject>(&object), 60), 8);
}

TEST(ParticleSystemTest, LoopingEffectLivesUntilStoppedThenEndsWithItsParticles) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& object = engine.scene().CreateObject("smoke");
    ParticleSystem& ps = object.AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.duration = 0.5f;
    ps.rateOverTime = 10.0f;
    ps.startLifetime = {0.51f, 0.51f};
    ps.stopAction = StopAction::Destroy;
    Ref<GameObject> ref(&object);

    // 300 frames are 10 s, or 20 cycles of 0.5 s, so a system that failed to loop would have
    // removed its object long before.
    for (int frame = 0; frame < 300; ++frame) engine.Step(kFrame);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    // 10 per second over a 0.51 s life: five or six alive at any time.
    EXPECT_GE(ps.particles().size(), 5u);
    // At one birth every 3 frames and death at an age of 16 frames, the ages alive are either 0,
    // 3, 6, 9, 12 and 15, which makes six, or a shifted set such as 1, 4, 7, 10 and 13, which
    // makes five.
    EXPECT_LE(ps.particles().size(), 6u);

    // Stop() ends playing at once but leaves the living particles alone, so isPlaying() and
    // IsAlive() differ here. The stop action waits for the latter.
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.IsAlive());
    // It lasts exactly as long as its particles: the youngest, born at most two
    // frames before the stop, dies 14 to 16 frames after it.
    int frames = 0;
    while (ref && frames < 60) {
        engine.Step(kFrame);
        ++frames;
        // ps is a plain reference into the object being destroyed, so it may be read only while
        // ref still holds. The limit of 60 frames ends the loop if the object never goes.
        if (ref) {
            EXPECT_FALSE(ps.particles().empty()) << "frame " << frames;
        }
    }
    EXPECT_FALSE(ref);
    EXPECT_GE(frames, 14);
    EXPECT_LE(frames, 16);
}

TEST(ParticleSystemTest, StopThenPlayRestartsTheCycleFromTheBeginning) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& object = engine.scene().CreateObject("confirmUpgradePS");
    ParticleSystem& ps = AddBurst(object, 1.0f, 3, 5.0f);
    ps.bursts.push_back({0.5f, 4});
    // Set before the first step, this keeps the system idle until Play() is called.
    ps.playOnAwake = false;
    engine.Step(kFrame);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.particles().empty());

    ps.Play();
    for (int frame = 0; frame < 20; ++frame) engine.Step(kFrame);
    // 20 frames are 0.67 s, past the second burst at 0.5 s, so 3 + 4 particles exist. Their 5 s
    // lifetime outlasts the test, which means the counts below only grow until Clear().
    EXPECT_EQ(ps.particles().size(), 7u);
    EXPECT_NEAR(ps.time(), 20 * kFrame, 1e-4);

    ps.Play();  // already playing: changes nothing
    EXPECT_NEAR(ps.time(), 20 * kFrame, 1e-4);

    ps.Stop();
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FLOAT_EQ(ps.time(), 0.0f);
    engine.Step(kFrame);
    // The first burst fires again; the earlier particles live on.
    EXPECT_EQ(ps.particles().size(), 10u);
    // Together with the step above this makes 16 frames, or 0.53 s, of the new cycle: the second
    // burst fires again and 10 becomes 14.
    for (int frame = 0; frame < 15; ++frame) engine.Step(kFrame);
    EXPECT_EQ(ps.particles().size(), 14u);

    ps.Clear();
    EXPECT_TRUE(ps.particles().empty());
    // Clear() drops the particles without ending the cycle, which has run for only 0.53 s of its 1
    // s.
    EXPECT_TRUE(ps.isEmitting());
}

TEST(ParticleSystemTest, HidingEndsTheEffectWithoutItsStopActionAndShowingReplaysIt) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& object = engine.scene().CreateObject("dust");
    ParticleSystem& ps = AddBurst(object, 1.0f, 4, 2.0f);
    ps.stopAction = StopAction::Destroy;
    engine.Step(kFrame);
    ASSERT_EQ(ps.particles().size(), 4u);
    ASSERT_EQ(engine.Get<Particles>().systems().size(), 1u);

    // Hiding clears the particles and takes the system off the running list immediately, without
    // waiting for a step.
    object.SetActive(false);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_TRUE(engine.Get<Particles>().systems().empty());
    // 90 frames are 3 s, longer than the 1 s cycle and the 2 s lifetime, so a stop action still
    // pending would have destroyed the object by now.
    for (int frame = 0; frame < 90; ++frame) engine.Step(kFrame);
    EXPECT_TRUE(object.alive());

    object.SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
    engine.Step(kFrame);
    EXPECT_EQ(ps.particles().size(), 4u);
    // Showing the object must register the system once, not add a second entry.
    EXPECT_EQ(engine.Get<Particles>().systems().size(), 1u);
}

TEST(ParticleSystemTest, ParticlesAgeFadeAndGrowInScaledTime) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& object = engine.scene().CreateObject("puff");
    ParticleSystem& ps = AddBurst(object, 1.0f, 1, 1.2f);
    ps.startSize = {0.5f, 0.5f};
    ps.startColors = {glm::vec4(1.0f, 0.5f, 0.0f, 1.0f)};
    ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    ps.sizeOverLifetime = {{0.0f, 1.0f}, {0.5f, 3.0f}};
    // At half speed a frame counts as 1/60 s, so 36 frames of ageing give 0.6 s, half of the 1.2 s
    // lifetime. Alpha is then halfway from 1 to 0, and the size is the start size 0.5 times the
    // curve's 3.
    engine.time().timeScale = 0.5f;

    for (int frame = 0; frame < 37; ++frame) engine.Step(kFrame);  // 36 frames of age: 0.6 s scaled
    ASSERT_EQ(ps.particles().size(), 1u);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.age, 0.6f, 1e-4);
    EXPECT_NEAR(p.normalizedAge(), 0.5f, 1e-4);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-6);  // the start colour carries through
    EXPECT_NEAR(p.size, 1.5f, 1e-3);     // the curve's last key holds beyond it

    // A scale of zero freezes the age however many frames pass.
    engine.time().timeScale = 0.0f;
    for (int frame = 0; frame < 100; ++frame) engine.Step(kFrame);
    EXPECT_NEAR(ps.particles()[0].age, 0.6f, 1e-4);
}

TEST(ParticleSystemTest, GravityPullsDownInWorldAxesAndConstantVelocityCarries) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& object = engine.scene().CreateObject("falling");
    object.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});  // gravity ignores the tilt
    ParticleSystem& ps = AddBurst(object, 1.0f, 1, 10.0f);
    ps.radius = 0.0f;
    ps.gravity = 3.0f;
    ps.constantVelocity = {1.0f, 0.0f, 0.0f};
    // The birth step is kept apart so that the next 30 steps are exactly 1 s of motion. Velocity
    // then reaches -3, and y ends at -1.55 rather than the -1.5 of continuous motion, because each
    // step applies the pull before moving.
    engine.Step(kFrame);
    for (int frame = 0; frame < 30; ++frame) engine.Step(kFrame);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.velocity.y, -3.0f, 1e-3);
    EXPECT_NEAR(p.velocity.x, 1.0f, 1e-5);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-3);
    // Each step adds the velocity after the pull: 30 * 31 / 2 steps of g dt^2.
    EXPECT_NEAR(p.position.y, -3.0f * 465.0f / 900.0f, 1e-3);
}

struct SpaceCase {
    bool worldSpace;
    float expectedWorldX;  // of a particle born at the origin after the emitter moves to x 5
};

class ParticleSpaceTest : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(ParticleSpaceTest, WorldSpaceParticlesStayBehindWhenTheEmitterMoves) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& object = engine.scene().CreateObject("emitter");
    ParticleSystem& ps = AddBurst(object, 1.0f, 1, 10.0f);
    ps.radius = 0.0f;
    ps.worldSpace = GetParam().worldSpace;
    engine.Step(kFrame);
    // The particle has no speed and was born exactly at the origin, so any change in its world
    // position comes from the emitter. In local space it follows to x 5, in world space it stays
    // at 0.
    object.transform().SetPosition({5.0f, 0.0f, 0.0f});
    engine.Step(kFrame);
    ASSERT_EQ(ps.particles().size(), 1u);
    EXPECT_NEAR(ps.WorldPosition(ps.particles()[0]).x, GetParam().expectedWorldX, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Spaces, ParticleSpaceTest,
                         ::testing::Values(SpaceCase{true, 0.0f}, SpaceCase{false, 5.0f}));

class ParticleShapeTest : public ::testing::TestWithParam<ParticleShape> {};

TEST_P(ParticleShapeTest, ParticlesAreBornWithinTheirShapeAndMoveTheWayItSays) {
    Engine engine;
    engine.Install<Particles>(engine);
    GameObject& object = engine.scene().CreateObject("emitter");
    object.transform().SetPosition({10.0f, 0.0f, 0.0f});
    ParticleSystem& ps = AddBurst(object, 1.0f, 300, 10.0f);
    ps.shape = GetParam();
    ps.radius = 2.0f;
    ps.coneAngle = 30.0f;
    // A nonzero speed is needed here: AddBurst() sets it to zero, and a zero velocity has no
    // direction to normalize below.
    ps.startSpeed = {1.0f, 1.0f};
    ps.maxParticles = 200;
    engine.Step(kFrame);
    ASSERT_EQ(ps.particles().size(), 200u);  // the cap holds

    // The direction's y is the cosine of its angle to the up axis, so a value of at least cos 30°,
    // about 0.866, means inside the cone. The small slack absorbs rounding.
    const float cosCone = std::cos(glm::radians(30.0f)) - 1e-4f;
    for (const Particle& p : ps.particles()) {
        // Particles born in a step have not moved yet.
        const glm::vec3 born = p.position - glm::vec3(10.0f, 0.0f, 0.0f);
        const glm::vec3 dir = glm::normalize(p.velocity);
        EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4);
        switch (GetParam()) {
            case ParticleShape::Sphere:
                EXPECT_LE(glm::length(born), 2.0f + 1e-4f);
                break;
            case ParticleShape::Cone:
                EXPECT_NEAR(born.y, 0.0f, 1e-4);
                EXPECT_LE(glm::length(born), 2.0f + 1e-4f);
                EXPECT_GE(dir.y, cosCone);
                break;
            case ParticleShape::Ring:
                EXPECT_NEAR(born.y, 0.0f, 1e-4);
                EXPECT_NEAR(glm::length(born), 2.0f, 1e-4);
                // A dot product of 1 between unit vectors means that the particle flies straight
                // outwards from the centre.
                EXPECT_NEAR(glm::dot(dir, glm::normalize(born)), 1.0f, 1e-4);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParticleShapeTest,
                         ::testing::Values(ParticleShape::Sphere, ParticleShape::Cone,
                                           ParticleShape::Ring));

// Positions of a burst after a second, in an engine seeded with `seed`.
std::vector<glm::vec3> BurstAfterOneSecond(uint64_t seed, uint64_t* gameDraw) {
    Engine engine;
    engine.Install<Particles>(engine);
    // The seed is set before the system exists, so the particles' random values can depend on it
    // from the start.
    engine.random().Seed(seed);
    GameObject& object = engine.scene().CreateObject("confetti");
    // A burst with every kind of spread: lifetime, speed, size, turn and spin.
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    system.duration = 1.0f;
    system.looping = false;
    system.rateOverTime = 0.0f;
    system.bursts = {{0.0f, 40}};
    // The shortest life, 1.5 s, outlasts the 30 frames simulated, so no particle is missing from
    // the positions compared.
    system.startLifetime = {1.5f, 2.0f};
    system.startSpeed = {4.0f, 7.0f};
    system.startSize = {0.08f, 0.14f};
    system.startRotation = {0.0f, 360.0f};
    system.spin = {-360.0f, 360.0f};
    system.gravity = 6.0f;
    system.shape = ParticleShape::Cone;
    system.radius = 0.2f;
    system.coneAngle = 35.0f;
    for (int frame = 0; frame < 30; ++frame) engine.Step(kFrame);
    std::vector<glm::vec3> out;
    for (const Particle& p : object.GetComponent<ParticleSystem>()->particles())
        out.push_back(p.position);
    *gameDraw = engine.random().NextU64();
    return out;
}

TEST(ParticleSystemTest, SimulationRepeatsForASeedAndLeavesTheGameDrawsAlone) {
    uint64_t drawA = 0, drawB = 0, drawC = 0;
    const auto a = BurstAfterOneSecond(7, &drawA);
    const auto b = BurstAfterOneSecond(7, &drawB);
    const auto c = BurstAfterOneSecond(8, &drawC);
    // Two empty lists would also be equal, so the comparison below proves something only if
    // particles exist.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // A new generator with the same seed gives its first number here. It matches the engine's draw
    // after the simulation only if the particles took nothing from the game's sequence.
    Random fresh(7);
    EXPECT_EQ(drawA, fresh.NextU64());
}

}  // namespace
}  // namespace hex
