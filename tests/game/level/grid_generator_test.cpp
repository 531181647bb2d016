/*
 * Checks how a grid of hexagons is spawned and how their looks are swapped between the unlocked
 * and locked templates. The fixture sets up one generator with a prefab, a starting point and
 * spacings. A test sets the size and either steps the engine, which generates at the first frame,
 * or calls GenerateGrid itself. Looks are picked by tile type from the generator's two template
 * lists: GenerateTile does it for one hexagon, Calculate and Switch for the whole grid. The
 * engine's random generator is seeded before each test, so the heights can be predicted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "game/level/grid_generator.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "platform/core/log.h"
#include "platform/scene3d/mesh_renderer.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr uint64_t kSeed = 99;

class GridGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // Seeded before any frame runs, so that the first height drawn is the first number of this
        // seed.
        engine.random().Seed(kSeed);
        prefab.AddComponent<MeshRenderer>().mesh = MeshKind::HexPrism;
        // A turn other than zero lets the grid test see that spawned hexagons keep the prefab's
        // rotation.
        prefab.transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        // The height of 5 lies inside the range of 0 to 10 on purpose unrelated to the results:
        // the expected heights are the bare draws, with this y not added.
        start.transform().SetPosition({1.0f, 5.0f, 2.0f});
        generator.hexPrefab = Ref<GameObject>(&prefab);
        generator.startingPoint = Ref<GameObject>(&start);
        generator.hexSizeX = 2.0f;
        generator.hexSizeZ = 3.0f;
        generator.minY = 0.0f;
        generator.maxY = 10.0f;
    }
    void TearDown() override { Log::SetEcho(true); }

    // A land visual template whose own placement GenerateTile must reset.
    GameObject& Visual(const std::string& name, TileType type) {
        GameObject& v = scene.CreateTemplate(name);
        v.AddComponent<TileData>().type = type;
        v.transform().SetLocalPosition({0.5f, 0.5f, 0.5f});
        v.transform().SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
        v.transform().SetLocalScale({3.0f, 3.0f, 3.0f});
        return v;
    }
    // The name of the first child of each hexagon, in grid order ("-" for none).
    std::vector<std::string> Looks() {
        std::vector<std::string> out;
        for (GameObject* hexagon : generatorObject.transform().children()) {
            // The first child is null for a hexagon without a look, which is then listed as "-".
            Transform* first = hexagon->transform().GetChild(0);
            out.push_back(first ? first->gameObject().name : "-");
        }
        return out;
    }

    // The order of these members matters: each is initialised from one above it, from the engine
    // down to the generator component. All of them exist before SetUp fills them in.
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& prefab = scene.CreateTemplate("hex");
    GameObject& start = scene.CreateObject("start");
    GameObject& generatorObject = scene.CreateObject("generator");
    GridGenerator& generator = generatorObject.AddComponent<GridGenerator>();
};

TEST_F(GridGeneratorTest, OddRowsShiftHalfAColumnAndEveryHexagonDrawsItsOwnHeight) {
    generator.rows = 2;
    generator.columns = 3;
    engine.Step(kFrame);  // generates at its first frame

    const auto& hexagons = generatorObject.transform().children();
    ASSERT_EQ(hexagons.size(), 6u);
    // The heights are the engine generator's draws, one per hexagon in spawn order.
    Random expected(kSeed);
    // The loops must run row by row, as the spawning does, because each pass takes exactly one
    // number from `expected`. Swapping them would compare a hexagon with another one's draw.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            GameObject& h = *hexagons[static_cast<size_t>(row * 3 + column)];
            const glm::vec3 p = h.transform().position();
            // Half of hexSizeX is 1, the shift of the odd row. Row 1, column 2 thus gives x = 1 +
            // 1 + 4 = 6 and z = 2 + 3 = 5.
            EXPECT_FLOAT_EQ(p.x,
                            1.0f + (row == 1 ? 1.0f : 0.0f) + 2.0f * static_cast<float>(column));
            EXPECT_FLOAT_EQ(p.z, 2.0f + 3.0f * static_cast<float>(row));
            EXPECT_FLOAT_EQ(p.y, expected.Range(0.0f, 10.0f));
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 10.0f);
            EXPECT_NEAR(h.transform().localEulerAngles().y, 30.0f, 1e-3f);
            ASSERT_NE(h.GetComponent<TileInformation>(), nullptr);
            // The grid only places hexagons; their type stays NONE until something sets it.
            EXPECT_EQ(h.GetComponent<TileInformation>()->type, TileType::NONE);
        }
    }
    std::vector<float> heights;
    for (GameObject* h : hexagons) heights.push_back(h->transform().position().y);
    // Sorting puts equal heights next to each other, so one search for adjacent equals covers
    // every pair.
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(std::adjacent_find(heights.begin(), heights.end()), heights.end())
        << "two hexagons share a height: the draw is not per hexagon";
}

TEST_F(GridGeneratorTest, SpawnsNothingForAnEmptyGridAndTheLowerBoundForAnEmptyRange) {
    const struct {
        int rows, columns;
        size_t count;
    } cases[] = {{0, 3, 0}, {2, 0, 0}, {-1, 4, 0}, {3, -2, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        // A new object for each case, so the child count holds only what that case spawned.
        GameObject& o = scene.CreateObject("grid");
        GridGenerator& g = o.AddComponent<GridGenerator>();
        g.hexPrefab = Ref<GameObject>(&prefab);
        g.rows = c.rows;
        g.columns = c.columns;
        // With both bounds equal the draw has a single possible result, so the height can be
        // checked without knowing the seed.
        g.minY = g.maxY = 0.25f;
        // Called directly, with no engine step, so generation at the first frame plays no part
        // here.
        g.GenerateGrid();
        ASSERT_EQ(o.transform().childCount(), c.count);
        if (c.count > 0) {
            EXPECT_FLOAT_EQ(o.transform().GetChild(0)->position().y, 0.25f);
        }
    }
}

TEST_F(GridGeneratorTest, GenerateTileTakesTheFirstTemplateOfItsTypeAndSkipsNone) {
    // Two V1 templates are listed, and the one that comes first must win.
    generator.unlocked_Tiles = {Ref<GameObject>(&Visual("water", TileType::Water)),
                                Ref<GameObject>(&Visual("first V1", TileType::V1)),
                                Ref<GameObject>(&Visual("second V1", TileType::V1))};
    // There is no locked Water template, which makes the third case below a lookup without a
    // match.
    generator.locked_Tiles = {Ref<GameObject>(&Visual("locked V1", TileType::V1))};
    const struct {
        TileType type;
        bool unlocked;
        const char* look;  // first child afterwards; "-" none
        bool rendererOn;
    } cases[] = {
        {TileType::V1, true, "first V1", false},
        {TileType::V1, false, "locked V1", false},
        {TileType::Water, false, "-", false},  // old look gone, no match: invisible
        {TileType::NONE, true, "old", true},   // left alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TileTypeName(c.type) + (c.unlocked ? " unlocked" : " locked"));
        GameObject& hexagon = scene.CreateObject("hexagon");
        hexagon.AddComponent<MeshRenderer>();
        // Stands for a previous look. It must be gone after each case except NONE, where both it
        // and the renderer stay untouched.
        scene.CreateObject("old", &hexagon.transform());
        TileInformation& tile = hexagon.AddComponent<TileInformation>();
        tile.type = c.type;
        tile.GenerateTile(c.unlocked);

        Transform* first = hexagon.transform().GetChild(0);
        EXPECT_EQ(first ? first->gameObject().name : "-", c.look);
        EXPECT_EQ(hexagon.GetComponent<MeshRenderer>()->enabled(), c.rendererOn);
        // Passes over the case left without a look and the NONE case, whose old child was never
        // placed by GenerateTile.
        if (first && c.type != TileType::NONE) {
            EXPECT_EQ(hexagon.transform().childCount(), 1u);
            EXPECT_EQ(first->localPosition(), glm::vec3(0.0f));
            EXPECT_EQ(first->localScale(), glm::vec3(1.0f));
            // A quaternion and its negative describe the same rotation, so the absolute dot
            // product with the identity is compared to 1.
            EXPECT_NEAR(std::abs(glm::dot(first->localRotation(), glm::quat(1, 0, 0, 0))), 1.0f,
                        1e-6f);
            EXPECT_EQ(first->gameObject().GetComponent<TileData>()->type, c.type);
        }
    }
}

TEST_F(GridGeneratorTest, SwitchTwiceRestoresEveryLook) {
    const TileType kinds[] = {TileType::V1, TileType::Water, TileType::Trees, TileType::NONE};
    for (TileType t : kinds) {
        const std::string name = TileTypeName(t);
        // NONE gets no templates, so its hexagons have nothing to show in either state.
        if (t == TileType::NONE) continue;
        generator.unlocked_Tiles.emplace_back(&Visual(name, t));
        generator.locked_Tiles.emplace_back(&Visual(name + " locked", t));
    }
    generator.rows = 3;
    generator.columns = 4;
    engine.Step(kFrame);
    const auto& hexagons = generatorObject.transform().children();
    // Types are set after the step because hexagons spawn as NONE. The 12 hexagons repeat the four
    // kinds, so 0, 4 and 8 are V1 while 3, 7 and 11 are NONE.
    for (size_t i = 0; i < hexagons.size(); ++i) {
        hexagons[i]->GetComponent<TileInformation>()->type = kinds[i % 4];
    }
    // Applies the looks for the types just assigned; the result is the reference for the
    // comparison after two switches.
    generator.Calculate();
    const std::vector<std::string> unlockedLooks = Looks();
    EXPECT_EQ(unlockedLooks[0], "V1");
    EXPECT_EQ(unlockedLooks[3], "-");  // a NONE hexagon stays bare

    generator.Switch();
    EXPECT_FALSE(generator.unlockedtype);
    EXPECT_EQ(Looks()[2], "Trees locked");
    generator.Switch();
    EXPECT_TRUE(generator.unlockedtype);
    EXPECT_EQ(Looks(), unlockedLooks);
    // At most one child each: every switch removes the old look instead of piling the new one on
    // top, and NONE hexagons have none.
    for (GameObject* h : hexagons) EXPECT_LE(h->transform().childCount(), 1u);
}

}  // namespace
}  // namespace hex
