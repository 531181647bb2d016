// Land changes in the whole game scene, played through the pointer: a last
// item dragged over the map, released, and the land choice answered.

#include <algorithm>

#include "game/content/scene_builder.h"
#include "game/level/level_info.h"
#include "land_fixture.h"
#include "platform/camera/camera.h"
#include "platform/input/pointer_colliders.h"
#include "platform/services/analytics_client.h"
#include "platform/services/engine_services.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/widgets.h"

namespace hex::landtest {
namespace {

// Runs the whole game scene without a screen: the constructor installs services with an in-memory
// store, loads the scene, presses play and waits for the board, and the tests then act through
// pointer events and buttons. A drag goes LastItemInFirstSlot, DragOver, Release, with frames
// between the events so that the game sees each one; a drop on a final item then waits for the
// confirm or reject button. Game, camera, UI and level are reached through global instances, which
// hold only once the scene is loaded, so a test keeps one world at a time.
struct GameWorld {
    Engine engine;
    content::GameData data = LoadShippedData();
    // Not owned here, and null until the constructor has installed the services.
    Input* input = nullptr;

    GameWorld() {
        Log::SetEcho(false);
        // Seeded before the scene is built, so that random draws repeat from run to run.
        engine.random().Seed(11);
        ServiceBackends backends;
        backends.store = std::make_unique<MemoryStoreBackend>();
        // Has to come before the first Get below, which looks up the services installed here.
        InstallEngineServices(engine, std::move(backends));
        input = &engine.Get<Input>();
        // A returning player: the guides are done, so the board fills freely.
        Store& store = engine.Get<Store>();
        store.SetInt("mergeTutorial_", 1);
        store.SetInt("enterCardPanelTutprial_", 1);
        // The builder captures this world and reads its data when the scene loads, so the world
        // must stay at its address and keep its data loaded.
        engine.RegisterScene(content::kGameSceneName,
                             [this](Scene& scene) { content::BuildGameScene(scene, data); });
        engine.LoadScene(content::kGameSceneName);
        Frame(3);
        UIController::instance->OnClickPlayButton();
        Seconds(2.0);  // the start, the camera's flight and the board's fill
    }
    // The music object is static and outlives this world, so it is cleared by hand before another
    // test builds the next one.
    ~GameWorld() { CalmMusic::Instance.Clear(); }

    MergeGamePlay& game() { return *MergeGamePlay::instance.get(); }
    Camera& camera() { return *CameraManager::instance->mainCam; }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    // Rounds up to whole frames, so at least the asked time passes. The small subtraction absorbs
    // division error: with frames of 1/60 s, 0.3 s should be 18 frames, but a quotient a hair
    // above 18 would round up to 19.
    void Seconds(double s) { Frame(static_cast<int>(std::ceil(s / kFrame - 1e-9))); }
    // Uses the camera as it stands now, so the point must be worked out again after the camera or
    // the object has moved.
    glm::vec2 ScreenOf(const GameObject& object) {
        return glm::vec2(camera().WorldToScreenPoint(object.transform().position()));
    }

    // Replaces the item of the first slot by its element's last item.
    ItemController& LastItemInFirstSlot() {
        MergePositionController& slot = *game().mergePosControllerList.front();
        EXPECT_FALSE(slot.isEmpty);
        const int element = slot.currentElementID;
        engine.scene().Destroy(slot.currentItemController->gameObject());
        // Items are numbered from 0 along the chain, so a chain of four has its last item at index
        // 3.
        const int last = static_cast<int>(game().ItemsOf(*game().GetElement(element)).size()) - 1;
        game().CreateNewItem(false, slot, element, last, false, false);
        // Lets the new item finish its pop-in before it is pressed.
        Seconds(0.3);
        return *slot.currentItemController;
    }

    // Presses the item and drags it over the hexagons in turn, a few frames each.
    void DragOver(ItemController& item, const std::vector<TileInformation*>& hexagons) {
        input->FeedPointerDown(ScreenOf(item.gameObject()));
        Frame();
        // Straight from one hexagon to the next, so no other is passed on the way.
        for (TileInformation* hexagon : hexagons) {
            input->FeedPointerMove(ScreenOf(hexagon->gameObject()));
            Frame(3);
        }
    }
    // Lets go where the pointer already is, so the release itself adds no movement to another
    // hexagon.
    void Release() {
        input->FeedPointerUp(input->pointerPosition());
        Frame();
    }

    std::vector<Ref<TileInformation>>& area() { return LevelInfo::instance->landsInStage; }
    // Takes the first match in the level's own order and gives null when there is none, so callers
    // check before use. Do not combine plainAway with Water: a water hexagon is at distance 0 from
    // itself, counts as near water and would be passed over.
    TileInformation* FirstOfType(TileType type, bool plainAway = false) {
        for (const auto& tile : area()) {
            if (tile->type != type) continue;
            if (plainAway) {
                // Away from water, so the view of it is not crowded.
                bool nearWater = false;
                for (const auto& other : area()) {
                    nearWater |= other->type == TileType::Water &&
                                 glm::distance(other->transform().position(),
                                               tile->transform().position()) < 3.6f;
                }
                if (nearWater) continue;
            }
            return tile.even_if_destroyed();
        }
        return nullptr;
    }
    // The name must belong to an object in the scene that carries a Button, as both lookups are
    // followed directly.
    Button& ButtonNamed(const std::string& name) {
        return *engine.scene().Find(name)->GetComponent<Button>();
    }
};

TEST(GameFlowTest, WaterAndChangedHexagonsTakeNoFinalItem) {
    GameWorld world;
    TileInformation* water = world.FirstOfType(TileType::Water);
    TileInformation* plain = world.FirstOfType(TileType::V1, true);
    ASSERT_TRUE(water && plain);
    plain->isLandChanged = true;
    ItemController& item = world.LastItemInFirstSlot();
    // One drag passes both kinds of refusal, water first and then a hexagon marked as changed, and
    // ends over the second.
    world.DragOver(item, {water, plain});
    EXPECT_FALSE(world.game()._currentFinalObject);
    // With no final item under it the release does not use up the item, so the same reference can
    // be dragged again below.
    world.Release();
    // The same drag reaches an unchanged plain hexagon, which takes one.
    plain->isLandChanged = false;
    world.DragOver(item, {plain});
    EXPECT_TRUE(world.game()._currentFinalObject);
    // Released without a final item, nothing waits for a choice.
    EXPECT_TRUE(world.game().canDragItems);
    EXPECT_FALSE(UIController::instance->landChoicePanel->activeInHierarchy());
}

TEST(GameFlowTest, DroppedItemAwaitsTheChoiceAndConfirmChangesTheLand) {
    GameWorld world;
    TileInformation* target = world.FirstOfType(TileType::V1, true);
    ASSERT_NE(target, nullptr);
    ItemController& item = world.LastItemInFirstSlot();
    MergePositionController& slot = *item.currentPositionController;
    // Read before the drop, because the confirm empties the slot and its element could no longer
    // be asked for.
    const TileType land = world.game().GetElement(slot.currentElementID)->tileType;
    world.DragOver(item, {target});
    ASSERT_TRUE(world.game()._currentFinalObject);
    EXPECT_TRUE(LandWorld::Lit(*target));
    world.Release();
    EXPECT_TRUE(UIController::instance->landChoicePanel->activeInHierarchy());
    EXPECT_FALSE(world.game().canDragItems);

    // Empties both records, so that what is found after the click was caused by the click and not
    // by the drag or the start.
    world.engine.Get<Audio>().TakePlays();
    world.engine.Get<Haptics>().TakePlayed();
    ASSERT_TRUE(world.ButtonNamed("OnClickConfirmChangeLand").Click());
    // No frame has run since the click: the target changes, the slot empties and the panel closes
    // within the button's own handler.
    EXPECT_EQ(LandWorld::Visual(*target)->type, land);
    EXPECT_TRUE(slot.isEmpty);
    EXPECT_FALSE(UIController::instance->landChoicePanel->activeInHierarchy());
    const std::vector<PlayRecord> plays = world.engine.Get<Audio>().TakePlays();
    ASSERT_FALSE(plays.empty());
    // Only the last sound is compared, so others played before it in the same click do not matter.
    EXPECT_EQ(plays.back().source, "confirm");
    bool medium = false;
    for (const HapticRecord& r : world.engine.Get<Haptics>().played()) {
        medium |= r.preset == HapticPreset::MediumImpact;
    }
    EXPECT_TRUE(medium);
    EXPECT_EQ(world.game()._currenNumberOfElementToWin, world.game()._numberOfElementToWin - 1);
}

TEST(GameFlowTest, RejectRestoresTheLookAndReturnsTheItemWithItsPopIn) {
    GameWorld world;
    TileInformation* target = world.FirstOfType(TileType::V1, true);
    ASSERT_NE(target, nullptr);
    // Kept as a name, since the reject builds a new look object. The name also tells a locked look
    // from an unlocked one, which the type does not.
    const std::string lookBefore = LandWorld::Visual(*target)->gameObject().name;
    ItemController& item = world.LastItemInFirstSlot();
    MergePositionController& slot = *item.currentPositionController;
    const int element = slot.currentElementID;
    // Taken before the drop, which uses up the item; the ID is what shows that the one returned is
    // of the same step.
    const int itemID = item.ID;
    world.DragOver(item, {target});
    world.Release();

    ASSERT_TRUE(world.ButtonNamed("OnClickRejectChangeLand").Click());
    EXPECT_EQ(LandWorld::Visual(*target)->gameObject().name, lookBefore);
    EXPECT_FALSE(world.game()._currentFinalObject);
    ItemController* back = slot.currentItemController.if_alive();
    ASSERT_NE(back, nullptr);
    // The slot gets a newly made controller with the same step and element, not the dragged one.
    // The old address is only compared here.
    EXPECT_NE(back, &item);
    EXPECT_EQ(back->ID, itemID);
    EXPECT_EQ(slot.currentElementID, element);
    EXPECT_TRUE(back->isThisLastItem);
    EXPECT_EQ(back->transform().localScale(), glm::vec3(0.0f));  // it pops in
    world.Seconds(0.3);
    EXPECT_NEAR(back->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(world.game().canDragItems);
    EXPECT_FALSE(LandWorld::Lit(*target));
}

// A start makes the item chains and land looks of the elements its level
// plays; another element's are made whole when the game first asks for them.
TEST(GameFlowTest, AnElementsTemplatesAreMadeWholeWhenFirstAskedFor) {
    GameWorld world;
    MergeGamePlay& game = world.game();
    const Element* unused = nullptr;
    for (Element& element : game.allElementList) {
        const bool plays = std::count(game._currentElementIDList.begin(),
                                      game._currentElementIDList.end(), element.ID) > 0;
        // Reads the flag straight from the list: going through ItemsOf would build the templates
        // and make the check meaningless.
        EXPECT_EQ(element.itemsBuilt, plays) << element.ID;
        // The last element that fits is kept; at least one must be left out by the level, or the
        // test stops below.
        if (!plays && element.tileType != TileType::Water) unused = &element;
    }
    ASSERT_NE(unused, nullptr);
    ASSERT_TRUE(unused->itemsList.empty());
    const content::ElementDef& def = world.data.elements[static_cast<size_t>(unused->ID)];
    Element& element = *game.GetElement(unused->ID);

    // This first request is what builds the chain, which was empty a moment ago. It must match the
    // content's definition in length, with each template's ID equal to its position.
    const auto& chain = game.ItemsOf(element);
    ASSERT_EQ(chain.size(), def.chain.size());
    for (size_t step = 0; step < chain.size(); ++step) {
        ASSERT_TRUE(chain[step].even_if_destroyed());
        EXPECT_EQ(chain[step]->ID, static_cast<int>(step));
    }
    // Each step doubles the number of first items needed, so a chain of four steps stands for 1 <<
    // 3 = 8 of them.
    EXPECT_EQ(element.FullNumberOfItems(), 1 << (def.chain.size() - 1));
    // Asked again, the same templates answer.
    const ItemController* first = chain.front().even_if_destroyed();
    EXPECT_EQ(game.GetItemController(0, element.ID), first);

    const auto& looks = game.LandLooksOf(element);
    ASSERT_EQ(looks.size(), 3u);
    ASSERT_EQ(game.FinalShapesOf(element).size(), 3u);
    for (const auto& look : looks) EXPECT_EQ(look->type, element.tileType);
    // Comparing addresses shows that a second request does not build the templates again.
    EXPECT_EQ(game.LandLooksOf(element).front().even_if_destroyed(),
              looks.front().even_if_destroyed());
}

}  // namespace
}  // namespace hex::landtest
