// Replacing a hexagon's look (three animations) and what a spread does to the
// hexagons it reaches.

#include <set>

#include "land_fixture.h"

namespace hex::landtest {
namespace {

// Checks how one hexagon's look is replaced and which hexagons a spread may touch. A look is a
// child of its hexagon: an animated change adds the new one hidden beside the old, destroys the
// old at about 0.15 s and lets the new one come down. The last two arguments of ChangeLandNow pick
// the animation: false, false swaps at once; false, true drops the new look from above; true, true
// first lifts the old one. ChangeNeighborNow applies a spread when given true and only previews it
// when given false. The tests stop time before, just after and well past the exchange.
class LandChangeTest : public ::testing::Test {
protected:
    void SetUp() override { world.LayGrid(3, 3); }

    TileInformation& Hexagon() { return world.Tile(1, 1, 3); }
    // During an animated change this is still the old look, since the new one is added behind it;
    // afterwards it is the new one. Call it again after a change and do not keep the reference.
    GameObject& FirstChild(TileInformation& tile) {
        return tile.transform().GetChild(0)->gameObject();
    }

    LandWorld world;
};

TEST_F(LandChangeTest, InstantSwapReplacesTheLookAndPunchesItsScale) {
    TileInformation& tile = Hexagon();
    Ref<GameObject> old(&FirstChild(tile));
    world.game->ChangeLandNow(TileType::Trees, tile, true, false, false);
    // The swap is complete when the call returns, so the old look must be gone before any frame
    // has run.
    EXPECT_FALSE(old);
    GameObject& now = FirstChild(tile);
    EXPECT_TRUE(now.activeSelf());
    EXPECT_EQ(now.GetComponent<TileData>()->type, TileType::Trees);

    // The punch swells and returns, so a single reading could miss its peak; the largest of six
    // successive frames is kept instead.
    float widest = 1.0f;
    for (int i = 0; i < 6; ++i) {
        world.Frame();
        widest = std::max(widest, now.transform().localScale().x);
    }
    EXPECT_GT(widest, 1.1f);
    world.Seconds(0.3);
    EXPECT_NEAR(now.transform().localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(now.transform().localScale().y, 1.0f, 1e-5f);
}

TEST_F(LandChangeTest, RiseAndDropKeepsTheOldLookThenDropsTheNewOne) {
    TileInformation& tile = Hexagon();
    Ref<GameObject> old(&FirstChild(tile));
    world.game->ChangeLandNow(TileType::V3, tile, true, false, true);
    // Both looks are children for a while, so the new one has to be fetched by index 1 here; once
    // the old one is destroyed it moves to index 0.
    ASSERT_EQ(tile.transform().childCount(), 2u);
    Ref<GameObject> fresh(&tile.transform().GetChild(1)->gameObject());
    EXPECT_FALSE(fresh->activeSelf());

    // At 0.1 s the exchange is still ahead: the old look stands and the new one stays hidden.
    world.Seconds(0.1);
    EXPECT_TRUE(old);
    EXPECT_FALSE(fresh->activeSelf());
    world.Seconds(0.1);  // past 0.15 s: the new look shows high up, the old is gone
    EXPECT_FALSE(old);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_GT(fresh->transform().localPosition().y, 1.0f);
    world.Seconds(0.2);
    EXPECT_NEAR(fresh->transform().localPosition().y, 0.0f, 1e-5f);
    EXPECT_EQ(LandWorld::Visual(tile)->type, TileType::V3);
}

TEST_F(LandChangeTest, LiftAndReplaceRaisesTheOldLookAndDropsTheNewOneFromThere) {
    TileInformation& tile = Hexagon();
    Ref<GameObject> old(&FirstChild(tile));
    world.game->ChangeLandNow(TileType::V2, tile, true, true, true);
    Ref<GameObject> fresh(&tile.transform().GetChild(1)->gameObject());
    world.Seconds(0.1);
    EXPECT_TRUE(old);
    // This is where the animation differs from the plain drop: the old look itself climbs before
    // it goes, and the new one appears up there.
    EXPECT_GT(old->transform().localPosition().y, 0.5f);
    EXPECT_FALSE(fresh->activeSelf());
    world.Seconds(0.1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_GT(fresh->transform().localPosition().y, 0.5f);
    world.Seconds(0.2);
    EXPECT_NEAR(fresh->transform().localPosition().y, 0.0f, 1e-5f);
    EXPECT_EQ(tile.transform().childCount(), 1u);
}

// The new look comes to rest at the height the old one stood at, also when a
// second change lifts a look that is still on its way up for the first.
TEST_F(LandChangeTest, LiftAndReplaceRestsTheNewLookAtTheOldLooksHeight) {
    for (const bool overlapping : {false, true}) {
        SCOPED_TRACE(overlapping ? "a second change during the lift" : "one change");
        TileInformation& tile = Hexagon();
        // A height other than 0 is needed, because a new look that simply came down to 0 would
        // pass with the default position. Set again in the second pass, which starts from the look
        // the first one left.
        FirstChild(tile).transform().SetLocalPosition(glm::vec3(0.0f, 0.3f, 0.0f));
        world.game->ChangeLandNow(TileType::V2, tile, true, true, true);
        if (overlapping) {
            // Still within the lift, so the old look is above 0.3 now. The second change must not
            // take this passing height for the one to rest at.
            world.Seconds(0.1);
            world.game->ChangeLandNow(TileType::V3, tile, true, true, true);
        }
        world.Seconds(0.5);
        ASSERT_EQ(tile.transform().childCount(), 1u);
        EXPECT_NEAR(FirstChild(tile).transform().localPosition().y, 0.3f, 1e-5f);
        EXPECT_EQ(LandWorld::Visual(tile)->type, overlapping ? TileType::V3 : TileType::V2);
    }
}

// Two changes of one hexagon that overlap (a second one within 0.15 s of the
// first) end with one look, the last one asked for, in every animation.
TEST_F(LandChangeTest, OverlappingChangesLeaveOneLookTheLatest) {
    struct Case {
        const char* what;
        bool withDelay;
        bool withAnim;
    };
    const Case cases[] = {{"rise and drop", false, true},
                          {"lift and replace", true, true},
                          {"instant", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileInformation& tile = Hexagon();
        // The first change is the same in each case, a lift that is cut short at 0.1 s; only the
        // animation of the second differs.
        world.game->ChangeLandNow(TileType::Trees, tile, true, true, true);
        world.Seconds(0.1);
        world.game->ChangeLandNow(TileType::Water, tile, true, c.withDelay, c.withAnim);
        // Long enough for both changes to run out, so a late step of the first would show up as an
        // extra or wrong look.
        world.Seconds(1.0);
        std::vector<GameObject*> looks;
        for (GameObject* child : tile.transform().children()) {
            // Children already destroyed are skipped, so only looks that still exist are counted.
            if (child->alive()) looks.push_back(child);
        }
        ASSERT_EQ(looks.size(), 1u);
        EXPECT_TRUE(looks[0]->activeSelf());
        EXPECT_EQ(looks[0]->GetComponent<TileData>()->type, TileType::Water);
    }
}

TEST_F(LandChangeTest, ATypeWithNoLookLogsOneLineAndChangesNothing) {
    TileInformation& tile = Hexagon();
    GameObject* before = &FirstChild(tile);
    struct Case {
        TileType type;
        bool unlocked;
    };
    // NONE has no look in any list; a number past the last kind names no kind.
    for (const Case& c : {Case{TileType::NONE, true}, Case{TileType::NONE, false},
                          Case{static_cast<TileType>(42), true}}) {
        Log::Clear();
        world.game->ChangeLandNow(c.type, tile, c.unlocked, false, false);
        EXPECT_EQ(Log::Lines().size(), 1u) << TileTypeName(c.type);
        EXPECT_EQ(&FirstChild(tile), before);
        // The same first child is not enough: a hidden second look waiting beside it would show
        // only in the count.
        EXPECT_EQ(tile.transform().childCount(), 1u);
    }
}

TEST_F(LandChangeTest, SpreadRules) {
    struct Case {
        const char* what;
        TileType authored;
        bool isLandChanged;
        bool isTarget;
        // Tells whether the look object is replaced, not whether its type differs: water gets a
        // new look that is water again.
        bool changes;
    };
    const Case cases[] = {
        {"plain land takes a plain look", TileType::V1, false, false, true},
        {"water stays water", TileType::Water, false, false, true},
        {"a confirmed hexagon is never changed", TileType::V1, true, false, false},
        {"the target is never changed by its own detector", TileType::V1, false, true, false},
    };
    for (const Case& c : cases) {
        LandWorld fresh;
        GameObject& area = fresh.scene.CreateObject("Area");
        TileInformation& tile = fresh.AddHexagon(area, glm::vec3(0.0f), c.authored);
        fresh.Adopt();
        tile.isLandChanged = c.isLandChanged;
        // Only this field marks the hexagon as the target; its own flag stays false, so the two
        // reasons for refusal are tested apart.
        if (c.isTarget) fresh.game->_currenTileInfoToChangeLand = &tile;
        GameObject* before = &tile.transform().GetChild(0)->gameObject();

        fresh.game->ChangeNeighborNow(tile, true);
        // Past the exchange at 0.15 s and the drop after it, so the first child is the new look if
        // there was a change.
        fresh.Seconds(0.4);
        const GameObject* after = &tile.transform().GetChild(0)->gameObject();
        EXPECT_EQ(after != before, c.changes) << c.what;
        if (c.changes) {
            const TileType type = after->GetComponent<TileData>()->type;
            if (c.authored == TileType::Water) {
                EXPECT_EQ(type, TileType::Water) << c.what;
            } else {
                EXPECT_TRUE(type == TileType::V1 || type == TileType::V2 || type == TileType::V3);
            }
            EXPECT_EQ(after->name, TileTypeName(type)) << "an unlocked look: " << c.what;
        }
        // The spread sets no flags.
        EXPECT_FALSE(tile.isChangedByNeighbor) << c.what;
    }
}

TEST_F(LandChangeTest, SpreadDrawsEveryPlainVariantAndEachHexagonAgainWhenReachedAgain) {
    TileInformation& tile = Hexagon();
    std::set<TileType> seen;
    // Enough draws to meet each variant: if the three are equally likely, the chance that one is
    // missing after 30 is below 3 * (2/3)^30, about 0.00002.
    for (int i = 0; i < 30; ++i) {
        world.game->ChangeNeighborNow(tile, true);
        // Lets each change finish before the next, so that the count of one look holds in every
        // round.
        world.Seconds(0.35);
        seen.insert(LandWorld::Visual(tile)->type);
        EXPECT_EQ(tile.transform().childCount(), 1u);
    }
    EXPECT_EQ(seen, (std::set<TileType>{TileType::V1, TileType::V2, TileType::V3}));
}

TEST_F(LandChangeTest, PreviewListsEachHexagonOnce) {
    TileInformation& tile = Hexagon();
    world.game->ChangeNeighborNow(tile, false);
    // The repeat stands for a detector that reports a hexagon again; the list must not grow, or
    // later steps would handle it twice.
    world.game->ChangeNeighborNow(tile, false);
    EXPECT_EQ(world.game->_currentNeighborsTileInfo.size(), 1u);
    EXPECT_TRUE(LandWorld::Lit(tile));
    // The preview never changes a look.
    EXPECT_EQ(tile.transform().childCount(), 1u);
}

TEST_F(LandChangeTest, DetectorReportsOnlyLandToTheController) {
    GameObject& stone = world.scene.CreateObject("stone");
    stone.AddComponent<BoxCollider>().isTrigger = true;
    // The stone has a trigger and the same component as a hexagon and stands in the same spot, so
    // the missing tag is all that can keep it out.
    stone.AddComponent<TileInformation>();  // not tagged "Land"
    stone.transform().SetLocalPosition(Hexagon().transform().position());
    GameObject& detector = world.scene.Instantiate(*world.game->landDetectorPrefab);
    detector.transform().SetLocalPosition(Hexagon().transform().position());
    // Wide enough for the first ring of this grid and no more.
    detector.transform().SetLocalScale(glm::vec3(3.6f));
    world.Frame();
    // The middle hexagon is listed too, as no target is set here, unlike in a final item's
    // preview. One hexagon and six neighbours make 7; the stone would make it 8.
    EXPECT_EQ(world.game->_currentNeighborsTileInfo.size(), 7u);  // the hexagon and its ring
}

}  // namespace
}  // namespace hex::landtest
