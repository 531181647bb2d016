/*
 * Checks the small records that describe tiles and chain elements, together with the component
 * that turns a hexagon into something physics can hit. The plain records are compared with tables,
 * while the tile tests build objects in an engine and follow them through copying, a first frame
 * and a raycast.
 */
#include <gtest/gtest.h>

#include "game/model/element.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "game/model/tile_type.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace hex {
namespace {

TEST(TileType, NumbersAndNamesAreTheStoredOnes) {
    struct Case {
        TileType type;
        int number;
        const char* name;
    };
    // Both directions go through the same row, so a number or name that moved in the enum fails
    // here.
    const Case cases[] = {
        {TileType::NONE, 0, "NONE"},
        {TileType::Water, 1, "Water"},
        {TileType::V1, 2, "V1"},
        {TileType::V2, 3, "V2"},
        {TileType::V3, 4, "V3"},
        {TileType::Trees, 5, "Trees"},
        {TileType::WaterStorage, 6, "WaterStorage"},
        {TileType::Tractor, 7, "Tractor"},
        {TileType::House, 8, "House"},
        {TileType::Electricity, 9, "Electricity"},
        {TileType::Factory, 10, "Factory"},
        {TileType::Vehicle, 11, "Vehicle"},
        {TileType::Farm, 12, "Farm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TileTypeNumber(c.type), c.number) << c.name;
        EXPECT_EQ(TileTypeName(c.type), c.name);
        EXPECT_EQ(TileTypeFromName(c.name), c.type) << c.name;
    }
    // -1 and 13 lie just outside the range on either side; such values print their number instead
    // of a name.
    EXPECT_EQ(TileTypeName(static_cast<TileType>(-1)), "TileType(-1)");
    EXPECT_EQ(TileTypeName(static_cast<TileType>(13)), "TileType(13)");
    // The lookup respects case and reports an unknown name as no value, not as NONE.
    EXPECT_EQ(TileTypeFromName("farm"), std::nullopt);
    EXPECT_EQ(TileTypeFromName(""), std::nullopt);
}

TEST(Element, AFullChainBudgetIsTwoToTheChainLengthLessOne) {
    // Each further item doubles the budget: three items give 4 and four give 8. An empty list
    // gives 0, not a half. Forty items would need 2 to the 39th, too much for an int, so the
    // result stops at 1 << 30, the largest power of two an int holds.
    const std::pair<size_t, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {40, 1 << 30}};
    for (const auto& [length, budget] : cases) {
        Element e;
        e.itemsList.resize(length);
        EXPECT_EQ(e.FullNumberOfItems(), budget) << length;
    }
}

TEST(TileInformation, AHexagonStartsEveryLevelUnclaimedAndCopiesKeepItsKind) {
    Engine engine;
    GameObject& prefab = engine.scene().CreateTemplate("hex");
    TileInformation& authored = prefab.AddComponent<TileInformation>();
    authored.type = TileType::Water;
    authored.ID = 4;
    // Both flags are set on the template, so the copy inherits them and the test can watch them
    // being cleared.
    authored.isLandChanged = true;
    authored.isChangedByNeighbor = true;
    // Hung under the template to show that copying takes the children and their component values
    // along.
    GameObject& visual = engine.scene().CreateObject("visual", &prefab.transform());
    visual.AddComponent<TileData>().type = TileType::V2;

    GameObject& copy = engine.scene().Instantiate(prefab);
    TileInformation* tile = copy.GetComponent<TileInformation>();
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isLandChanged);  // only the first frame clears them
    engine.Step(1.0 / 30);
    EXPECT_FALSE(tile->isLandChanged);
    EXPECT_FALSE(tile->isChangedByNeighbor);
    EXPECT_EQ(tile->type, TileType::Water);
    EXPECT_EQ(tile->ID, 4);
    // Must hold before the child at index 0 is read.
    ASSERT_EQ(copy.transform().childCount(), 1u);
    EXPECT_EQ(copy.transform().GetChild(0)->gameObject().GetComponent<TileData>()->type,
              TileType::V2);
    // The template itself never runs a frame.
    EXPECT_TRUE(authored.isLandChanged);
}

TEST(TileInformation, TheAddedPrismIsAKinematicTriggerThatRaysAndDetectorsMeet) {
    Engine engine;
    Physics& physics = engine.Install<Physics>(engine);
    GameObject& hexagon = engine.scene().CreateObject("hex");
    // Placed away from the origin so that a collider that ignored the object's position would be
    // missed by the ray.
    hexagon.transform().SetLocalPosition({3.0f, 0.0f, 0.0f});
    TileInformation& tile = hexagon.AddComponent<TileInformation>();
    tile.AddMeshCollider();
    tile.AddMeshCollider();  // once is what the game does; twice must not double the parts

    ASSERT_TRUE(tile.rb());
    ASSERT_TRUE(tile.meshCollider());
    EXPECT_TRUE(tile.rb()->isKinematic);
    EXPECT_TRUE(tile.meshCollider()->isTrigger);
    EXPECT_EQ(tile.meshCollider()->attachedRigidbody(), tile.rb().even_if_destroyed());
    // One collider in the physics world after two calls shows that the second call added nothing.
    EXPECT_EQ(physics.colliderCount(), 1u);

    RaycastHit hit;
    // The ray drops from height 10 onto the centre and must find a trigger. No step runs after the
    // collider is added, so it has to be hit straight away.
    ASSERT_TRUE(
        physics.Raycast({3.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider, tile.meshCollider().even_if_destroyed());
    // One unit to the side the ray must pass by, which bounds how far the prism reaches along x.
    EXPECT_FALSE(
        physics.Raycast({4.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, kAllLayers, &hit));
}

}  // namespace
}  // namespace hex
