#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/engine.h"

namespace hex {
namespace {

// A world matrix composed the general way: the rotation's matrix worked out,
// its columns scaled, and the parent's matrix times that, summed as the
// transform sums them.
glm::mat4 GeneralWorld(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const glm::vec3 c0 = r[0] * t.localScale().x;
    const glm::vec3 c1 = r[1] * t.localScale().y;
    const glm::vec3 c2 = r[2] * t.localScale().z;
    const glm::vec3& position = t.localPosition();
    glm::mat4 world;
    if (const Transform* parent = t.parent()) {
        const glm::mat4 p = GeneralWorld(*parent);
        const glm::vec4 p3zero = p[3] * 0.0f;
        world[0] = p[0] * c0.x + p[1] * c0.y + p[2] * c0.z + p3zero;
        world[1] = p[0] * c1.x + p[1] * c1.y + p[2] * c1.z + p3zero;
        world[2] = p[0] * c2.x + p[1] * c2.y + p[2] * c2.z + p3zero;
        world[3] = p[0] * position.x + p[1] * position.y + p[2] * position.z + p[3];
    } else {
        world[0] = glm::vec4(c0, 0.0f);
        world[1] = glm::vec4(c1, 0.0f);
        world[2] = glm::vec4(c2, 0.0f);
        world[3] = glm::vec4(position, 1.0f);
    }
    return world;
}

std::vector<uint32_t> Bits(const glm::mat4& m) {
    std::vector<uint32_t> out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Every NaN as one: which NaN an operation gives depends on the
            // order the compiler picked for its operands.
            const float f = m[c][r];
            out.push_back(std::isnan(f) ? 0x7fc00000u : std::bit_cast<uint32_t>(f));
        }
    }
    return out;
}

struct WorldCase {
    const char* name;
    glm::quat rotation;
    glm::vec3 scale;
};

// Unturned objects skip the rotation's matrix; every world matrix must still be
// the general one to the bit, the signs of its zeros included.
TEST(TransformWorld, EveryRotationAndScaleGivesTheGeneralMatrixToTheBit) {
    const float inf = INFINITY;
    const WorldCase cases[] = {
        {"unturned", glm::quat(1, 0, 0, 0), {1, 1, 1}},
        {"unturned, scaled", glm::quat(1, 0, 0, 0), {1.3f, 0.4f, 2}},
        {"unturned, mirrored", glm::quat(1, 0, 0, 0), {-1.5f, 2, -0.25f}},
        {"unturned, flat", glm::quat(1, 0, 0, 0), {1, 0, 1}},
        {"unturned, a zero of minus sign", glm::quat(1, 0, 0, 0), {-0.0f, 1, 1}},
        {"unturned, endless", glm::quat(1, 0, 0, 0), {inf, 1, -inf}},
        {"zeros of minus sign in the rotation", glm::quat(1, -0.0f, 0, -0.0f), {-2, 1, 3}},
        {"turned", glm::angleAxis(0.5f, glm::normalize(glm::vec3(1, 2, 3))), {1, -2, 0.5f}},
        {"a half turn", glm::quat(0, 0, 1, 0), {1, 1, 1}},
    };
    const glm::vec3 positions[] = {
        {-10.5f, -2.0f, 3.25f}, {0.0f, 0.0f, 0.0f}, {-0.0f, 4.0f, -1.0f}};
    for (const WorldCase& root : cases) {
        for (const WorldCase& child : cases) {
            Engine engine;
            GameObject& a = engine.scene().CreateObject("a");
            GameObject& b = engine.scene().CreateObject("b", &a.transform());
            GameObject& c = engine.scene().CreateObject("c", &b.transform());
            a.transform().SetLocalPosition(positions[0]);
            b.transform().SetLocalPosition(positions[1]);
            c.transform().SetLocalPosition(positions[2]);
            a.transform().SetLocalRotation(root.rotation);
            a.transform().SetLocalScale(root.scale);
            b.transform().SetLocalRotation(child.rotation);
            b.transform().SetLocalScale(child.scale);
            c.transform().SetLocalScale(root.scale);
            for (const GameObject* o : {&a, &b, &c}) {
                EXPECT_EQ(Bits(o->transform().localToWorld()), Bits(GeneralWorld(o->transform())))
                    << root.name << " / " << child.name << ", object " << o->name;
            }
        }
    }
}

}  // namespace
}  // namespace hex
