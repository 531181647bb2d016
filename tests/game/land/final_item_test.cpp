// The final item over land, the preview's highlight, and the two outcomes of
// the land choice.

#include <algorithm>
#include <map>

#include "land_fixture.h"

namespace hex::landtest {
namespace {

// Plays the final item on a bare hexagon map: an item is previewed over land or dropped on it, the
// choice is confirmed or rejected, and the tests read the game's fields back. CreateFinalItem and
// DropOn set a target, a detector then lights its surroundings and lists them in
// _currentNeighborsTileInfo, and ConfirmChangeLand or RejectChangeLand settles the choice. Checks
// made before the next Frame or Seconds cover what the call does by itself, later ones what the
// detector and animations do, so moving a check across a frame changes what it proves.
constexpr int kRows = 5, kColumns = 7;

class FinalItemTest : public ::testing::Test {
protected:
    // The third argument of Tile must be the column count passed here, since a row and column only
    // name a hexagon together with the row's width.
    void SetUp() override { world.LayGrid(kRows, kColumns); }

    TileInformation& Centre() { return world.Tile(2, 3, kColumns); }

    // Scans the whole grid rather than the game's own neighbour list, so a light left on outside
    // that list is found too. The result is a snapshot: take it again after each change.
    std::vector<TileInformation*> LitTiles() {
        std::vector<TileInformation*> lit;
        for (const auto& tile : world.tiles) {
            if (LandWorld::Lit(*tile)) lit.push_back(tile.even_if_destroyed());
        }
        return lit;
    }

    // The test framework builds a new fixture for each test, so levels, flags and looks changed in
    // one test do not reach the next.
    LandWorld world;
};

TEST_F(FinalItemTest, HoveringShowsTheFinalItemAndLightsTheTargetAndItsRing) {
    TileInformation& target = Centre();
    world.game->CreateFinalItem(kTrees, target);
    GameObject* finalItem = world.game->_currentFinalObject.if_alive();
    ASSERT_NE(finalItem, nullptr);
    EXPECT_EQ(finalItem->GetComponent<TileInformation>()->type, TileType::Trees);
    EXPECT_NE(finalItem->GetComponent<FinalItemController>(), nullptr);
    const glm::vec3 expected =
        target.transform().position() + world.data.tuning.offsetFinalItemOverLand;
    EXPECT_NEAR(glm::distance(finalItem->transform().position(), expected), 0.0f, 1e-4f);
    // The item is at its final place from the start but has scale zero until frames run; the
    // pop-in below brings it to 1.
    EXPECT_EQ(finalItem->transform().localScale(), glm::vec3(0.0f));

    // The detector reports what it touches while a frame runs, so the list and the lights are read
    // only after one.
    world.Frame();
    std::vector<TileInformation*> lit = LitTiles();
    // The target is lit but not listed: six entries here against seven lit hexagons.
    ASSERT_EQ(world.game->_currentNeighborsTileInfo.size(), 6u);
    EXPECT_EQ(lit.size(), 7u);  // the target and its six neighbours
    for (const auto& neighbor : world.game->_currentNeighborsTileInfo) {
        // All six lie at the same distance. In a regular grid with neighbours 1.732 apart the next
        // hexagons are 3.0 away, so the tolerance of 0.01 lets in none but the first ring.
        EXPECT_NEAR(glm::distance(neighbor->transform().position(), target.transform().position()),
                    1.732f, 0.01f);
    }

    // The pop-in reaches the template's scale with its bounce and stays there.
    world.Seconds(0.3);
    EXPECT_NEAR(finalItem->transform().localScale().x, 1.0f, 1e-4f);
    // The preview detector removes itself after half a second.
    world.Seconds(0.3);
    EXPECT_EQ(world.scene.Find("LandDetector"), nullptr);
}

TEST_F(FinalItemTest, FinalShapeFollowsTheElementLevel) {
    struct Case {
        int upgrades;
        const char* shape;
    };
    for (const Case& c :
         {Case{0, "FinalShapeTrees0"}, Case{1, "FinalShapeTrees1"}, Case{2, "FinalShapeTrees2"}}) {
        // Each case needs its own world, because SetElementLevel raises a level that would carry
        // over: zero calls give the shape ending in 0, two calls the one ending in 2.
        LandWorld fresh;
        fresh.LayGrid(3, 3);
        for (int i = 0; i < c.upgrades; ++i) fresh.game->SetElementLevel(TileType::Trees);
        fresh.game->CreateFinalItem(kTrees, fresh.Tile(1, 1, 3));
        ASSERT_TRUE(fresh.game->_currentFinalObject) << c.shape;
        EXPECT_EQ(fresh.game->_currentFinalObject->name, c.shape);
    }
}

TEST_F(FinalItemTest, AStoredLevelAboveTheTopPlaysAsTheTopLevel) {
    world.engine.Get<Store>().SetInt("element_5_level_", 7);  // Trees, by hand
    TileInformation& target = Centre();
    // Cleared just before the drop, so the single line counted below comes from the drop and not
    // from laying the grid.
    Log::Clear();
    world.DropOn(target);
    ASSERT_TRUE(world.game->_currentFinalObject);
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines().front().find("Stored level 7 of Trees is above 2"), std::string::npos);
    const int remaining = world.game->_currenNumberOfElementToWin;
    // The level was brought down to 2 for play, so the confirm counts like any other: one element
    // fewer to win and the target marked as changed.
    world.game->ConfirmChangeLand();
    EXPECT_EQ(world.game->_currenNumberOfElementToWin, remaining - 1);
    EXPECT_TRUE(target.isLandChanged);
}

TEST_F(FinalItemTest, AnElementLevelWithoutAFinalShapePlacesNothing) {
    // Content that lacks the shape of a level the store names.
    Element* trees = world.game->GetElement(0);
    ASSERT_NE(trees, nullptr);
    // Leaves only the shape of level 0. The store then names level 2, which is within the allowed
    // range and so is not lowered to one that has a shape.
    world.game->FinalShapesOf(*trees).resize(1);
    world.engine.Get<Store>().SetInt("element_5_level_", 2);
    TileInformation& target = Centre();
    const TileData* before = LandWorld::Visual(target);
    Log::Clear();
    LandWorld::HeldItem held = world.DropOn(target);
    EXPECT_FALSE(world.game->_currentFinalObject);
    EXPECT_EQ(Log::Lines().size(), 1u);
    const int remaining = world.game->_currenNumberOfElementToWin;

    // With no final item there is no pending choice, so the confirm must leave the count, the
    // flag, the look and the sound alone. The slot still holds its item and dragging stays
    // possible, so the player loses nothing.
    world.game->ConfirmChangeLand();
    EXPECT_EQ(world.game->_currenNumberOfElementToWin, remaining);
    EXPECT_FALSE(target.isLandChanged);
    EXPECT_EQ(LandWorld::Visual(target)->type, before->type);
    EXPECT_EQ(world.PlaysOf("confirm"), 0);
    EXPECT_FALSE(world.game->_itemControllerToChangeLand);
    EXPECT_TRUE(world.game->canDragItems);
    EXPECT_FALSE(held.slot->isEmpty);
}

TEST_F(FinalItemTest, MovingOnRemovesTheFirstItemAndItsHighlights) {
    TileInformation& first = Centre();
    TileInformation& second = world.Tile(2, 1, kColumns);
    world.game->CreateFinalItem(kTrees, first);
    world.Frame();
    // A Ref tests false once its object is destroyed, which lets the check after the removal ask
    // about the first item and not about whatever the game holds by then.
    Ref<GameObject> firstItem = world.game->_currentFinalObject;

    // Without animation the item, its lights and the list go within the call; no frame runs before
    // the three checks.
    world.game->DestroyFinalItem(&first, false);
    EXPECT_FALSE(firstItem);
    EXPECT_TRUE(LitTiles().empty());
    EXPECT_TRUE(world.game->_currentNeighborsTileInfo.empty());

    world.game->CreateFinalItem(kTrees, second);
    world.Frame();
    const std::vector<TileInformation*> lit = LitTiles();
    EXPECT_EQ(lit.size(), 7u);
    for (TileInformation* tile : lit) {
        // A little above the 1.732 between neighbours, so the target and its own ring pass, while
        // a light left from the far side of the first ring would fail.
        EXPECT_LE(glm::distance(tile->transform().position(), second.transform().position()),
                  1.75f);
    }
    // With nothing left to remove, a second call changes nothing.
    world.game->DestroyFinalItem(&second, false);
    world.game->DestroyFinalItem(&second, false);
    EXPECT_TRUE(LitTiles().empty());
}

TEST_F(FinalItemTest, RemovalWithAnimationShrinksTheItemAndStopsItsCollider) {
    world.game->CreateFinalItem(kTrees, Centre());
    // Lets the pop-in finish first. Otherwise a scale below 1 later on could come from an item
    // still growing and would not show that it shrinks.
    world.Seconds(0.3);
    Ref<GameObject> item = world.game->_currentFinalObject;
    world.game->DestroyFinalItem(&Centre(), true);
    // The collider goes off in the call itself, while the item stays alive for its shrinking:
    // still there after 0.1 s, gone by 0.25 s.
    EXPECT_FALSE(item->GetComponent<Collider>()->enabled());
    world.Seconds(0.1);
    EXPECT_TRUE(item);
    EXPECT_LT(item->transform().localScale().x, 1.0f);
    world.Seconds(0.15);
    EXPECT_FALSE(item);
}

TEST_F(FinalItemTest, PreviewSkipsClaimedHexagons) {
    // One neighbour is claimed by each of the two flags, so either alone must keep a hexagon out
    // of the preview: 6 - 2 = 4 remain.
    world.Tile(2, 2, kColumns).isChangedByNeighbor = true;
    world.Tile(2, 4, kColumns).isLandChanged = true;
    world.game->CreateFinalItem(kTrees, Centre());
    world.Frame();
    EXPECT_EQ(world.game->_currentNeighborsTileInfo.size(), 4u);
    EXPECT_FALSE(LandWorld::Lit(world.Tile(2, 2, kColumns)));
    EXPECT_FALSE(LandWorld::Lit(world.Tile(2, 4, kColumns)));
}

TEST_F(FinalItemTest, ReleaseOpensTheChoiceAndBlocksTheBoard) {
    GameObject& panel = world.scene.CreateObject("landChoicePanel");
    panel.SetActive(false);
    // The panel has to be in place and hidden before the drop, since the release is what shows it.
    world.ui->landChoicePanel = &panel;
    LandWorld::HeldItem held = world.DropOn(Centre());
    EXPECT_FALSE(world.game->canDragItems);
    EXPECT_EQ(world.game->_currentTileTypeToChangeLand, TileType::Trees);
    EXPECT_FALSE(held.item->alive());
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(FinalItemTest, ConfirmChangesTheTargetAtOnceAndSpreadsNearestFirst) {
    TileInformation& target = Centre();
    LandWorld::HeldItem held = world.DropOn(target, kWaterTower, 3);
    // A copy, not a reference: the tests below need these hexagons after the confirm has let go of
    // the preview.
    const std::vector<Ref<TileInformation>> ring = world.game->_currentNeighborsTileInfo;
    ASSERT_EQ(ring.size(), 12u);  // a detector of size 4.2 reaches a bit past the first ring
    const int remaining = world.game->_currenNumberOfElementToWin;

    world.game->ConfirmChangeLand();
    EXPECT_EQ(LandWorld::Visual(target)->type, TileType::WaterStorage);
    EXPECT_TRUE(target.isLandChanged);
    // The whole area is claimed in the call, before the spread has touched any look.
    // ChangeNeighborNow sets no flags itself, so they must come from the confirm.
    for (const auto& tile : ring) EXPECT_TRUE(tile->isChangedByNeighbor);
    EXPECT_EQ(world.game->_currenNumberOfElementToWin, remaining - 1);
    EXPECT_TRUE(held.slot->isEmpty);
    EXPECT_FALSE(held.slot->currentItemController);
    EXPECT_EQ(world.game->_currentTileTypeToChangeLand, TileType::NONE);
    EXPECT_TRUE(world.game->canDragItems);
    EXPECT_FALSE(world.game->_currentFinalObject);
    EXPECT_EQ(world.game->currentConfirmedTileInfoTransform.even_if_destroyed(),
              &target.gameObject());
    EXPECT_EQ(world.PlaysOf("confirm"), 1);
    EXPECT_EQ(world.HapticsOf(HapticPreset::MediumImpact), 1);
    EXPECT_TRUE(LitTiles().empty());

    // Each neighbour's old look is lifted when the growing detector first
    // touches it: record the frame of that moment.
    std::map<const TileInformation*, int> reached;
    // The old looks are destroyed during the spread, so these pointers serve only for comparison
    // and must not be followed.
    std::map<const TileInformation*, const GameObject*> oldLook;
    for (const auto& tile : ring)
        oldLook[tile.even_if_destroyed()] = &tile->transform().GetChild(0)->gameObject();
    for (int frame = 1; frame <= 60; ++frame) {
        world.Frame();
        for (const auto& tile : ring) {
            const GameObject* first = &tile->transform().GetChild(0)->gameObject();
            // Two signs of the same event: a second child while the new look waits beside the old
            // one, or another first child once the old one is gone. Only the first sighting is
            // kept.
            const bool moved =
                first != oldLook[tile.even_if_destroyed()] || tile->transform().childCount() > 1;
            if (moved && !reached.count(tile.even_if_destroyed()))
                reached[tile.even_if_destroyed()] = frame;
        }
    }
    // Must stop the test when a hexagon is missing, because the lookups below would insert frame 0
    // for it and spoil the order.
    ASSERT_EQ(reached.size(), ring.size());
    const glm::vec3 centre = target.transform().position();
    for (const auto& a : ring) {
        for (const auto& b : ring) {
            const float da = glm::distance(a->transform().position(), centre);
            const float db = glm::distance(b->transform().position(), centre);
            // The margin compares rings, not hexagons within one. With neighbours 1.732 apart the
            // next distances are 3.0 and 3.46: 1.732 + 0.5 is below 3.0, so that pair is checked,
            // while 3.0 + 0.5 is above 3.46 and that pair is not.
            if (da + 0.5f < db) {
                EXPECT_LT(reached[a.even_if_destroyed()], reached[b.even_if_destroyed()]);
            }
        }
    }
    // The spread changes land but leaves the hexagons' own kind: plain stays plain.
    for (const auto& tile : ring) {
        const TileType now = LandWorld::Visual(*tile)->type;
        EXPECT_TRUE(now == TileType::V1 || now == TileType::V2 || now == TileType::V3);
        EXPECT_EQ(tile->transform().childCount(), 1u);
    }
    // The detector grows from the target's own place, yet the target keeps the land it was given
    // by the confirm.
    EXPECT_EQ(LandWorld::Visual(target)->type, TileType::WaterStorage);
    EXPECT_EQ(world.scene.Find("LandDetector"), nullptr);
}

TEST_F(FinalItemTest, ConfirmOfTheLastElementEndsPlayAndTheGameASecondLater) {
    world.Adopt(1);
    // Set by hand, so that the later change to false can only come from the end of the game.
    world.manager->isGameOn = true;
    world.DropOn(Centre());
    world.game->ConfirmChangeLand();
    EXPECT_FALSE(world.game->isMergeGameOn);
    // The two waits bracket the delay: at 0.95 s the game is still on, at 1.05 s it is over.
    // Merging, in contrast, stops within the confirm.
    world.Seconds(0.95);
    EXPECT_TRUE(world.manager->isGameOn);
    EXPECT_TRUE(world.boardPanel->activeSelf());
    world.Seconds(0.1);
    EXPECT_FALSE(world.manager->isGameOn);
    EXPECT_FALSE(world.boardPanel->activeSelf());
}

TEST_F(FinalItemTest, RejectRebuildsTheTargetsOwnLook) {
    struct Case {
        bool claimedByNeighbor;
        const char* lookPrefix;  // template names: "LockedV2" or "V2"
    };
    // Which look is rebuilt depends on the neighbour flag: an unclaimed V2 hexagon gets "LockedV2"
    // back, a claimed one plain "V2". Comparing the type alone would not tell them apart.
    for (const Case& c : {Case{false, "Locked"}, Case{true, ""}}) {
        LandWorld fresh;
        fresh.LayGrid(kRows, kColumns);
        TileInformation& target = fresh.Tile(2, 3, kColumns);
        target.isChangedByNeighbor = c.claimedByNeighbor;
        const TileType before = LandWorld::Visual(target)->type;
        fresh.DropOn(target);
        const size_t lit = fresh.game->_currentNeighborsTileInfo.size();
        EXPECT_EQ(lit, 6u);

        fresh.game->RejectChangeLand();
        const TileData* look = LandWorld::Visual(target);
        EXPECT_EQ(look->type, before);
        EXPECT_EQ(look->gameObject().name, c.lookPrefix + TileTypeName(before));
        EXPECT_FALSE(LandWorld::Lit(target));
        EXPECT_FALSE(target.isLandChanged);
        EXPECT_FALSE(fresh.game->_currenTileInfoToChangeLand);
        EXPECT_FALSE(fresh.game->_currentFinalObject);
        EXPECT_TRUE(fresh.game->_currentNeighborsTileInfo.empty());
        EXPECT_TRUE(fresh.game->canDragItems);
        EXPECT_TRUE(fresh.game->_canHoldNewItem);
        EXPECT_EQ(fresh.game->_currentTileTypeToChangeLand, TileType::NONE);
        EXPECT_EQ(fresh.PlaysOf("confirm"), 0);
        // A second press of a button finds no choice pending and changes nothing.
        fresh.game->RejectChangeLand();
        fresh.game->ConfirmChangeLand();
        EXPECT_FALSE(target.isLandChanged);
    }
}

}  // namespace
}  // namespace hex::landtest
