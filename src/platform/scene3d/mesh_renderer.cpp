/*
 * Turns packed sRGB colours into linear RGBA by undoing the sRGB curve on each colour channel;
 * alpha passes through unchanged.
 */
#include "platform/scene3d/mesh_renderer.h"

#include <cmath>

namespace hex {
namespace {
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

// 0x8BC34A splits into 0x8B, 0xC3 and 0x4A; bits above the low 24 are ignored.
glm::vec4 MeshRenderer::FromSrgb(unsigned rgb, float alpha) {
    const float r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(rgb & 0xFF) / 255.0f;
    return {ToLinear(r), ToLinear(g), ToLinear(b), alpha};
}

}  // namespace hex
