#include <gtest/gtest.h>

#include "game/merge/board_fixture.h"

namespace hex {
namespace {

using testing_board::BoardWorld;
using testing_board::kTrees;

// The first level loaded and playing, with a last item of Trees in slot 0.
struct LandDrag : BoardWorld {
    LandDrag() {
        store().SetInt("mergeTutorial_", 1);
        Build();
        Step(2);
        merge->CreateNewItem(false, Slot(0), kTrees, 2, false, false);
        item = ItemIn(0);
        merge->StartMergeGame();
        Step(8);
    }
    // The screen point over the middle of a hexagon of the first area.
    glm::vec2 Over(int index) {
        const TileInformation& tile = *merge->tiles().at(static_cast<size_t>(index));
        return glm::vec2(
            camera->WorldToScreenPoint(tile.transform().position() + glm::vec3(0.0f, 0.25f, 0.0f)));
    }
    // Presses the last item, drags it through `path` a frame per point, releases.
    void DragThrough(const std::vector<glm::vec2>& path) {
        input().FeedPointerDown(SlotScreen(0));
        Step();
        for (const glm::vec2& point : path) {
            input().FeedPointerMove(point);
            Step();
            if (item->alive() && item->currentTileInfo)
                shownOver = item->currentTileInfo.even_if_destroyed();
        }
        input().FeedPointerUp(path.back());
        Step();
    }
    Ref<ItemController> item;
    const TileInformation* shownOver = nullptr;
};

TEST(LastItem, ReleasedAfterShowingItsFinalItemItOpensTheLandChoice) {
    // The first area: plain, plain, water, trees (see the test data).
    struct Case {
        const char* what;
        std::vector<int> hexagons;  // hexagons passed over, in order
        bool overSky;               // then on into empty sky before the release
        int shownOver;              // hexagon that holds the final item at the release
    };
    const Case cases[] = {
        {"released over plain land", {0}, false, 0},
        {"moved on from plain to plain", {0, 1}, false, 1},
        {"released over the sky after plain land", {1}, true, 1},
        {"water never takes it", {2}, false, -1},
    };
    for (const Case& c : cases) {
        LandDrag world;
        ItemController& item = *world.item;
        std::vector<glm::vec2> path;
        for (int h : c.hexagons) {
            path.push_back(world.Over(h));
            path.push_back(world.Over(h) + glm::vec2(1.0f, 0.0f));
        }
        if (c.overSky) path.push_back(glm::vec2(540.0f, 1880.0f));
        world.DragThrough(path);

        if (c.shownOver >= 0) {
            EXPECT_EQ(world.shownOver,
                      world.merge->tiles()[static_cast<size_t>(c.shownOver)].even_if_destroyed())
                << c.what;
            EXPECT_FALSE(world.item) << c.what << ": the land choice took the item";
            EXPECT_FALSE(world.merge->canDragItems) << c.what;
            EXPECT_EQ(world.merge->_currenTileInfoToChangeLand.even_if_destroyed(), world.shownOver)
                << c.what;
        } else {
            EXPECT_EQ(world.shownOver, nullptr) << c.what;
            ASSERT_TRUE(world.item) << c.what;
            world.Seconds(0.3);
            EXPECT_LT(glm::distance(item.transform().localPosition(), item.initialLocalPos), 1e-4f);
            EXPECT_TRUE(item.shape->activeSelf()) << c.what;
            EXPECT_TRUE(world.merge->canDragItems);
        }
        EXPECT_TRUE(world.merge->_canHoldNewItem) << c.what;
        EXPECT_FALSE(world.merge->playerDragingItem) << c.what;
    }
}

TEST(LastItem, TheOrdinaryPathIgnoresALastItem) {
    LandDrag world;
    world.item->MouseDownFunc();
    EXPECT_TRUE(world.merge->_canHoldNewItem);
    EXPECT_EQ(world.item->transform().parent(), &world.merge->itemHolderTransform->transform());
}

}  // namespace
}  // namespace hex
