/*
 * Checks the step that wraps loose land visuals into hexagon objects. Each test builds parents
 * with visuals by hand, lists them on a wrapper component and steps the engine once, since the
 * wrapping happens at the component's first frame. It then reads back the child order, and
 * depending on the test the placement, the types and the log. Every test gets its own engine from
 * the fixture, but the log is shared, so it is cleared before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/generate_parent_for_hexa.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "platform/core/log.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

class GenerateParentForHexaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    // The echo switch is shared by the whole process, so it is turned back on for whatever runs
    // next.
    void TearDown() override { Log::SetEcho(true); }

    GameObject& Area(const std::string& name, const glm::vec3& position) {
        GameObject& area = scene.CreateObject(name);
        area.transform().SetPosition(position);
        return area;
    }
    // The position is relative to the area, so a visual's world place is the area's position plus
    // `local`.
    GameObject& Visual(GameObject& area, const std::string& name, TileType type,
                       const glm::vec3& local) {
        GameObject& v = scene.CreateObject(name, &area.transform());
        v.AddComponent<TileData>().type = type;
        v.transform().SetLocalPosition(local);
        return v;
    }
    static std::vector<std::string> ChildNames(const GameObject& o) {
        std::vector<std::string> out;
        for (GameObject* c : o.transform().children()) out.push_back(c->name);
        return out;
    }

    // Must be declared before `scene`, which is initialised from it; members are built in
    // declaration order.
    Engine engine;
    Scene& scene = engine.scene();
};

TEST_F(GenerateParentForHexaTest, WrapsEachVisualIntoAHexagoneInChildOrder) {
    // The area stands away from the origin so that mixing up local and world positions shows: "b"
    // belongs at x 11.732 in the world but at 1.732 under its area.
    GameObject& area = Area("area", {10.0f, 0.0f, -4.0f});
    const struct {
        const char* name;
        TileType type;
        glm::vec3 local;
    } visuals[] = {
        {"a", TileType::V1, {0.0f, 0.05f, 0.0f}},
        {"b", TileType::Water, {1.732f, 0.0f, 0.0f}},
        {"c", TileType::Trees, {0.866f, 0.1f, 1.5f}},
    };
    for (const auto& v : visuals) Visual(area, v.name, v.type, v.local);
    GenerateParentForHexa& wrapper =
        scene.CreateObject("wrapper").AddComponent<GenerateParentForHexa>();
    // The list has to be filled before the step, because the wrapper reads it in its first frame.
    wrapper.tileDataParentsList = {Ref<GameObject>(&area)};
    engine.Step(kFrame);  // wraps at its first frame

    // Stops here if the count is wrong, since the loop below indexes three children.
    ASSERT_EQ(ChildNames(area), (std::vector<std::string>{"Hexagone", "Hexagone", "Hexagone"}));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(visuals[i].name);
        GameObject& hexagon = *area.transform().children()[i];
        EXPECT_EQ(hexagon.transform().localPosition(), visuals[i].local);
        ASSERT_EQ(hexagon.transform().childCount(), 1u);
        Transform& visual = *hexagon.transform().GetChild(0);
        EXPECT_EQ(visual.gameObject().name, visuals[i].name);
        // The visual keeps its world placement: it now sits at its hexagon's origin.
        const glm::vec3 world = visual.position();
        EXPECT_NEAR(glm::distance(world, glm::vec3(10.0f, 0.0f, -4.0f) + visuals[i].local), 0.0f,
                    1e-5f);
        EXPECT_NEAR(glm::length(visual.localPosition()), 0.0f, 1e-5f);
        const TileInformation* info = hexagon.GetComponent<TileInformation>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, visuals[i].type);
    }
}

TEST_F(GenerateParentForHexaTest, AParentWithAChildWithoutTileDataIsLeftAsItWas) {
    GameObject& first = Area("first", glm::vec3(0.0f));
    Visual(first, "a", TileType::V1, {0.0f, 0.0f, 0.0f});
    GameObject& faulty = Area("faulty", glm::vec3(0.0f));
    Visual(faulty, "b", TileType::V1, {0.0f, 0.0f, 0.0f});
    // The stray sits between two good visuals, so the fault comes after "b". That "b" must stay
    // unwrapped too shows that a parent is wrapped completely or not at all.
    scene.CreateObject("stray", &faulty.transform());
    Visual(faulty, "c", TileType::Water, {1.0f, 0.0f, 0.0f});
    GameObject& last = Area("last", glm::vec3(0.0f));
    Visual(last, "d", TileType::Farm, {0.0f, 0.0f, 0.0f});

    GenerateParentForHexa& wrapper =
        scene.CreateObject("wrapper").AddComponent<GenerateParentForHexa>();
    // The third entry is an empty reference; the log names it as entry 2 because it counts from
    // zero.
    wrapper.tileDataParentsList = {Ref<GameObject>(&first), Ref<GameObject>(&faulty),
                                   Ref<GameObject>(), Ref<GameObject>(&last)};
    engine.Step(kFrame);

    // The fault stays with its parent: the ones before and after are wrapped.
    EXPECT_EQ(ChildNames(first), (std::vector<std::string>{"Hexagone"}));
    EXPECT_EQ(ChildNames(faulty), (std::vector<std::string>{"b", "stray", "c"}));
    EXPECT_EQ(faulty.GetComponentsInChildren<TileInformation>().size(), 0u);
    EXPECT_EQ(ChildNames(last), (std::vector<std::string>{"Hexagone"}));
    const auto lines = Log::Lines();
    // One line for each fault, in list order, and none for the two parents that were wrapped.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("stray under faulty has no TileData"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("entry 2 is empty"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace hex
