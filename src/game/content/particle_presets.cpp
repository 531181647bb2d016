/*
 * Fills a ParticleSystem with one of five fixed looks. ApplyPreset first resets the fields that
 * only some presets set, then the chosen case writes the remaining ones, so a system can be
 * switched from one preset to another without keeping traces of the first. Smoke loops on a steady
 * emission rate, while the others are one-shot effects whose rate is zero and whose particles come
 * from timed bursts.
 */
#include "game/content/particle_presets.h"

#include "platform/scene3d/mesh_renderer.h"

namespace hex {
namespace {

glm::vec4 Srgb(unsigned rgb, float alpha = 1.0f) {
    return MeshRenderer::FromSrgb(rgb, alpha);
}

// Full at birth, gone at death.
std::vector<ColorKey> FadeOut(float holdUntil) {
    // The keys stay white and only alpha changes. Times are fractions of a particle's life, so
    // holdUntil belongs between 0 and 1 to keep the keys in order.
    return {{0.0f, glm::vec4(1.0f)},
            {holdUntil, glm::vec4(1.0f)},
            {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
}

}  // namespace

void ApplyPreset(ParticleSystem& s, ParticlePreset preset) {
    s.preset = preset;
    // Smoke never assigns bursts, so without this it would keep those of an earlier preset. A new
    // case must set every field that is not reset here.
    s.bursts.clear();
    s.startColors.clear();
    s.startRotation = {0.0f, 0.0f};
    s.spin = {0.0f, 0.0f};
    s.constantVelocity = glm::vec3(0.0f);
    s.coneAngle = 25.0f;
    switch (preset) {
        case ParticlePreset::Sparkle:
            s.sprite = "sparkle";
            s.duration = 0.5f;
            s.looping = false;
            s.rateOverTime = 0.0f;
            s.bursts = {{0.0f, 16}};
            s.startLifetime = {0.35f, 0.6f};
            s.startSpeed = {1.5f, 3.0f};
            s.startSize = {0.08f, 0.16f};
            s.spin = {-180.0f, 180.0f};
            s.startColors = {Srgb(0xFFFFFF), Srgb(0xFFF176), Srgb(0xFFD54F)};
            s.colorOverLifetime = FadeOut(0.5f);
            s.sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.2f}};
            s.gravity = 0.0f;
            s.shape = ParticleShape::Sphere;
            s.radius = 0.2f;
            break;
        case ParticlePreset::Dust:
            s.sprite = "dust";
            s.duration = 0.6f;
            s.looping = false;
            s.rateOverTime = 0.0f;
            s.bursts = {{0.0f, 12}};
            s.startLifetime = {0.6f, 1.0f};
            s.startSpeed = {0.5f, 1.2f};
            s.startSize = {0.25f, 0.45f};
            s.startRotation = {0.0f, 360.0f};
            s.startColors = {Srgb(0xD7C4A3, 0.8f), Srgb(0xBCAAA4, 0.8f)};
            s.colorOverLifetime = FadeOut(0.3f);
            // A grain born at 0.45 grows from 0.27 to 0.63 over its life.
            s.sizeOverLifetime = {{0.0f, 0.6f}, {1.0f, 1.4f}};
            s.gravity = -0.3f;  // drifts up a little as it spreads
            s.shape = ParticleShape::Ring;
            s.radius = 0.4f;
            break;
        case ParticlePreset::Smoke:
            s.sprite = "smoke";
            s.duration = 2.0f;
            s.looping = true;
            // At 6 a second and a mean life of 2 seconds, about 12 puffs are alive at once.
            s.rateOverTime = 6.0f;
            s.startLifetime = {1.5f, 2.5f};
            s.startSpeed = {0.3f, 0.6f};
            s.startSize = {0.3f, 0.5f};
            s.startRotation = {0.0f, 360.0f};
            s.spin = {-30.0f, 30.0f};
            s.startColors = {Srgb(0xE0E0E0, 0.7f), Srgb(0xBDBDBD, 0.7f)};
            s.colorOverLifetime = FadeOut(0.2f);
            s.sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 2.0f}};
            s.gravity = -0.2f;
            s.shape = ParticleShape::Cone;
            s.radius = 0.1f;
            s.coneAngle = 10.0f;
            break;
        case ParticlePreset::Bird:
            s.sprite = "bird";
            s.duration = 6.0f;
            s.looping = false;
            s.rateOverTime = 0.0f;
            // Three birds at the start and two more 0.3 seconds later, which trail by about 2.5 *
            // 0.3 = 0.75 units.
            s.bursts = {{0.0f, 3}, {0.3f, 2}};
            // Equal ends give the whole flock the same life. At the velocity below, 6 seconds
            // carry a bird 15 units along x and 1.8 up.
            s.startLifetime = {6.0f, 6.0f};
            s.startSpeed = {0.0f, 0.2f};
            s.startSize = {0.25f, 0.35f};
            s.startColors = {Srgb(0x37474F)};
            // FadeOut starts opaque, so the keys are written out here to fade in as well: the
            // first and last 0.6 of the 6 seconds.
            s.colorOverLifetime = {{0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)},
                                   {0.1f, glm::vec4(1.0f)},
                                   {0.9f, glm::vec4(1.0f)},
                                   {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
            s.sizeOverLifetime.clear();
            s.gravity = 0.0f;
            s.constantVelocity = glm::vec3(2.5f, 0.3f, 0.0f);  // the flock's heading
            s.shape = ParticleShape::Sphere;
            s.radius = 1.5f;
            break;
        case ParticlePreset::Confetti:
            s.sprite = "confetti";
            s.duration = 1.0f;
            s.looping = false;
            s.rateOverTime = 0.0f;
            s.bursts = {{0.0f, 40}};
            s.startLifetime = {1.5f, 2.0f};
            s.startSpeed = {4.0f, 7.0f};
            s.startSize = {0.08f, 0.14f};
            s.startRotation = {0.0f, 360.0f};
            s.spin = {-360.0f, 360.0f};
            s.startColors = {Srgb(0xF44336), Srgb(0x4CAF50), Srgb(0x2196F3), Srgb(0xFFEB3B),
                             Srgb(0xE91E63)};
            s.colorOverLifetime = FadeOut(0.7f);
            s.sizeOverLifetime.clear();
            // Positive pulls the pieces down, where Dust and Smoke use negative values to drift
            // up.
            s.gravity = 6.0f;
            s.shape = ParticleShape::Cone;
            s.radius = 0.2f;
            s.coneAngle = 35.0f;
            break;
    }
}

}  // namespace hex
