/*
 * Checks which particle presets end by themselves and which go on. Each preset runs on an object
 * that its particle system destroys on stopping, and the engine is stepped until the reference to
 * that object turns null. An object still there after 600 frames, 20 seconds, counts as looping.
 */
#include "game/content/particle_presets.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/fx/particles.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// The frame on which the object went, or 0 if it outlived `maxFrames`.
int FrameOfDeath(Engine& engine, const Ref<GameObject>& ref, int maxFrames) {
    // Frames count from 1, which leaves 0 free to mean that the object survived.
    for (int frame = 1; frame <= maxFrames; ++frame) {
        engine.Step(kFrame);
        if (!ref) return frame;
    }
    return 0;
}

TEST(ParticlePresetsTest, PresetsDescribeEffectsThatEndOrLoopAsTheirKindDoes) {
    const struct {
        ParticlePreset preset;
        bool looping;
    } cases[] = {{ParticlePreset::Sparkle, false},
                 {ParticlePreset::Dust, false},
                 {ParticlePreset::Smoke, true},
                 {ParticlePreset::Bird, false},
                 {ParticlePreset::Confetti, false}};
    for (const auto& c : cases) {
        Engine engine;
        engine.Install<Particles>(engine);
        GameObject& object = engine.scene().CreateObject("fx");
        ParticleSystem& ps = object.AddComponent<ParticleSystem>();
        // Set before the preset is applied, so the check below also shows that ApplyPreset leaves
        // it alone.
        ps.stopAction = StopAction::Destroy;
        ApplyPreset(ps, c.preset);
        EXPECT_EQ(ps.preset, c.preset);
        EXPECT_EQ(ps.stopAction, StopAction::Destroy);
        EXPECT_FALSE(ps.sprite.empty());
        const int died = FrameOfDeath(engine, Ref<GameObject>(&object), 30 * 20);
        EXPECT_EQ(died == 0, c.looping) << static_cast<int>(c.preset);
    }
}

}  // namespace
}  // namespace hex
