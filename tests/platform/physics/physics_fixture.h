#pragma once
// A scene with the physics installed, a field of hexagon tiles laid like a map,
// and a component that writes down the trigger calls it gets.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace hex::testing {

// Writes every trigger call as "<own object>:<Call>:<other object>".
class CallLog : public Component {
public:
    std::vector<std::string>* calls = nullptr;

    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
    void OnTriggerEnter2D(Collider2D& other) override { Note("Enter2D", other); }
    void OnTriggerStay2D(Collider2D& other) override { Note("Stay2D", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("Exit2D", other); }

private:
    void Note(const char* call, Component& other) {
        if (calls) calls->push_back(gameObject().name + ":" + call + ":" + other.gameObject().name);
    }
};

inline constexpr float kTileRadius = 1.0f;  // circumradius of the field's tiles
inline const float kTileSpacing = std::sqrt(3.0f) * kTileRadius;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : physics(engine.Install<Physics>(engine)) {}

    Scene& scene() { return engine.scene(); }

    // One physics step and the rest of a frame.
    void Frame() { engine.Step(engine.time().fixedDeltaTime); }

    std::vector<std::string> TakeCalls() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    // A kinematic trigger prism standing at (x, 0, z), as a map's hexagon is.
    GameObject& AddTile(const std::string& name, float x, float z) {
        GameObject& tile = scene().CreateObject(name);
        tile.tag = "Land";
        tile.transform().SetLocalPosition({x, 0.0f, z});
        tile.AddComponent<Rigidbody>().isKinematic = true;
        HexPrismCollider& prism = tile.AddComponent<HexPrismCollider>();
        prism.circumradius = kTileRadius;
        prism.isTrigger = true;
        return tile;
    }

    // Pointy-top tiles in offset rows, named "r<row>c<col>"; returns their centres.
    std::vector<glm::vec3> AddField(int rows, int cols, float spacing = kTileSpacing) {
        std::vector<glm::vec3> centres;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const float x = spacing * (c + 0.5f * (r & 1));
                const float z = spacing * std::sqrt(3.0f) * 0.5f * r;
                AddTile("r" + std::to_string(r) + "c" + std::to_string(c), x, z);
                centres.push_back({x, 0.0f, z});
            }
        }
        return centres;
    }

    // A trigger sphere of radius 0.5 (times its scale) that logs its calls.
    GameObject& AddDetector(const glm::vec3& at, float scale, bool body = false) {
        GameObject& d = scene().CreateObject("detector");
        d.transform().SetLocalPosition(at);
        d.transform().SetLocalScale(glm::vec3(scale));
        d.AddComponent<SphereCollider>().isTrigger = true;
        if (body) d.AddComponent<Rigidbody>().isKinematic = true;
        d.AddComponent<CallLog>().calls = &calls;
        return d;
    }

    Engine engine;
    Physics& physics;
    std::vector<std::string> calls;
};

}  // namespace hex::testing
