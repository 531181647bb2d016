// The world part of the scene: the detector's reach on the shipped grid, the
// land looks every lookup needs, the final items, sounds and the camera rig.

#include <cmath>
#include <map>

#include "land_fixture.h"
#include "platform/audio/audio_mixer.h"
#include "platform/camera/camera.h"

namespace hex::landtest {
namespace {

TEST(WorldTest, DetectorSizesReachTheFirstRingOrABitMore) {
    struct Case {
        int elementID;
        std::map<int, int> ringsByTenths;  // neighbours by distance, in tenths of a unit
    };
    const Case cases[] = {
        {kTrees, {{17, 6}}},                // 3.6: exactly the first ring
        {kWaterTower, {{17, 6}, {30, 6}}},  // 4.2: and the six nearest of the second ring
    };
    for (const Case& c : cases) {
        LandWorld world;
        // The centre at row 3, column 4 has three rows and four columns on either side, so the
        // border cuts off neither ring.
        constexpr int kRows = 7, kColumns = 9;
        world.LayGrid(kRows, kColumns);
        TileInformation& centre = world.Tile(3, 4, kColumns);
        world.game->CreateFinalItem(c.elementID, centre);
        // The detector reports its neighbours during a frame; before it the list would not be
        // filled.
        world.Frame();
        std::map<int, int> found;
        for (const auto& tile : world.game->_currentNeighborsTileInfo) {
            const float d =
                glm::distance(tile->transform().position(), centre.transform().position());
            // Rounding to tenths groups neighbours by ring without exact float comparison: a
            // distance of 1.73 gives 17.3 and lands under key 17.
            ++found[static_cast<int>(std::lround(d * 10.0f))];
        }
        // Comparing whole maps also catches extra entries. The centre itself, if reported, would
        // show up under key 0.
        EXPECT_EQ(found, c.ringsByTenths) << c.elementID;
    }
}

TEST(WorldTest, EveryLandTypeHasItsLooksAtEveryElementLevel) {
    LandWorld world;
    MergeGamePlay& game = *world.game;
    for (TileType type : {TileType::V1, TileType::V2, TileType::V3, TileType::Water}) {
        ASSERT_NE(game.GetUnlockedTile(type), nullptr) << TileTypeName(type);
        EXPECT_EQ(game.GetUnlockedTile(type)->type, type);
        ASSERT_NE(game.GetLockTiledata(type), nullptr) << TileTypeName(type);
    }
    // The levels carry over from one pass to the next, so each pass only raises elements that are
    // still below its level. The lookups that follow then answer for that level.
    for (int upgrades = 0; upgrades <= 2; ++upgrades) {
        for (Element& element : game.allElementList) {
            // Locked elements become level 0 at their first raise.
            while (game.GetElementLevel(element.tileType) < upgrades) {
                game.SetElementLevel(element.tileType);
            }
            const TileData* unlocked = game.GetUnlockedTile(element.tileType);
            ASSERT_NE(unlocked, nullptr) << TileTypeName(element.tileType);
            EXPECT_EQ(unlocked->type, element.tileType);
            const TileData* locked = game.GetLockTiledata(element.tileType);
            ASSERT_NE(locked, nullptr) << TileTypeName(element.tileType);
            EXPECT_EQ(locked->type, element.tileType);
            const auto& shapes = game.FinalShapesOf(element);
            // One shape per level 0, 1 and 2. The assertion also guards the indexing by level on
            // the next line.
            ASSERT_EQ(shapes.size(), 3u);
            const TileInformation& shape = *shapes[static_cast<size_t>(upgrades)];
            EXPECT_EQ(shape.type, element.tileType);
            EXPECT_NE(shape.gameObject().GetComponent<FinalItemController>(), nullptr);
            EXPECT_NE(shape.gameObject().GetComponent<Collider>(), nullptr);
            // "Land" is the tag of the hexagons themselves; a shape that stands on one must not
            // share it.
            EXPECT_NE(shape.gameObject().tag, "Land");
        }
    }
    ASSERT_FALSE(game.peopleHexaList.empty());
    for (const auto& people : game.peopleHexaList) {
        EXPECT_TRUE(people->type == TileType::V1 || people->type == TileType::V2 ||
                    people->type == TileType::V3);
        EXPECT_FALSE(people->gameObject().GetComponentsInChildren<PeopleController>(true).empty());
    }
    ASSERT_TRUE(game.lockedAreaPrefab && game.prvlockedAreaPrefab);
    // Every land look can be lit by the preview.
    EXPECT_NE(Outline::FindOn(game.lockedTilesList.front()->gameObject()), nullptr);
}

// Two rays are cast straight down from 10 units above the centre. The first, with every layer,
// must be stopped by something on the probe layer. That proves an obstacle is there, so the second
// ray's hit on the hexagon means something.
TEST(WorldTest, TheLandRayPassesFinalItemsAndDetectors) {
    LandWorld world;
    world.LayGrid(3, 3);
    TileInformation& centre = world.Tile(1, 1, 3);
    world.game->CreateFinalItem(kTrees, centre);
    world.Seconds(0.3);
    const glm::vec3 above = centre.transform().position() + glm::vec3(0.0f, 10.0f, 0.0f);
    RaycastHit first;
    ASSERT_TRUE(world.engine.Get<Physics>().Raycast(above, glm::vec3(0, -1, 0), INFINITY,
                                                    kAllLayers, &first));
    EXPECT_EQ(first.collider->gameObject().layer, kLandProbeLayer);
    // The mask has one bit per layer, and this clears just the probe layer's. If that layer were
    // 3, bit value 8 would be dropped and the others kept.
    const uint32_t withoutProbes = kAllLayers & ~(1u << kLandProbeLayer);
    RaycastHit hit;
    ASSERT_TRUE(world.engine.Get<Physics>().Raycast(above, glm::vec3(0, -1, 0), INFINITY,
                                                    withoutProbes, &hit));
    // Compares addresses, so hitting a neighbouring hexagon would fail too.
    EXPECT_EQ(&hit.collider->gameObject(), &centre.gameObject());
}

TEST(WorldTest, SoundsAreFoundByNameAndTheMixerIsTheEngines) {
    LandWorld world;
    for (const char* name : {"confirm", "merge", "click"}) {
        AudioSource* source = world.sound->Find(name);
        ASSERT_NE(source, nullptr) << name;
        ASSERT_NE(source->clip(), nullptr) << name;
        // The bounds reject a clip that is practically empty as well as one that lasts a second or
        // longer.
        EXPECT_GT(source->clip()->length(), 0.02f) << name;
        EXPECT_LT(source->clip()->length(), 1.0f) << name;
    }
    // Same address, not just any mixer: the sound manager must share the one installed in the
    // engine.
    EXPECT_EQ(world.sound->mixer, world.engine.Find<AudioMixer>());
    // The music: looping, quiet, playing from the start.
    world.Frame();
    CalmMusic* music = CalmMusic::Instance.get();
    ASSERT_NE(music, nullptr);
    const AudioSource* pads = music->gameObject().GetComponent<AudioSource>();
    EXPECT_TRUE(pads->loop());
    EXPECT_TRUE(pads->isPlaying());
    EXPECT_LE(pads->volume(), 0.5f);
    // The instance is static and outlives this test's world, so it is emptied before another test
    // builds its own.
    CalmMusic::Instance.Clear();
}

TEST(WorldTest, CameraRigFitsTheMapAndStartsInTheMenuView) {
    LandWorld world;
    CameraManager& manager = *CameraManager::instance.get();
    ASSERT_TRUE(manager.mainCam && manager.mainMenuCamTransform && manager.normalPlayCamTransform);
    EXPECT_EQ(manager.mainCam->gameObject().tag, "MainCamera");
    const content::Tuning& tuning = world.data.tuning;
    EXPECT_EQ(manager.controlSpeed, tuning.controlSpeed);
    EXPECT_EQ(manager.minDirectionToStartMoveCam, tuning.minDirectionToStartMoveCam);
    // Every hexagon's play view lies inside the bounds, with the margin to spare.
    const MapDef& map = world.data.states.front().map;
    // Goes through all areas, not only the first. With min_X at -5 and a margin of 2, for example,
    // no view may have an x below -3; the 1e-4 only absorbs float rounding.
    for (const AreaDef& area : map.areas) {
        for (const HexDef& hex : area.hexes) {
            const glm::vec3 view = map.Position(hex) + tuning.playCameraOffset;
            EXPECT_GE(view.x, manager.min_X + tuning.panMargin - 1e-4f);
            EXPECT_LE(view.x, manager.max_X - tuning.panMargin + 1e-4f);
            EXPECT_GE(view.z, manager.min_Z + tuning.panMargin - 1e-4f);
            EXPECT_LE(view.z, manager.max_Z - tuning.panMargin + 1e-4f);
        }
    }
    // The camera's place and field of view are read after a frame has run, when the rig has taken
    // up its starting view.
    world.Frame();
    Camera& camera = *manager.mainCam;
    EXPECT_EQ(camera.transform().parent(), &manager.mainMenuCamTransform->transform());
    EXPECT_EQ(camera.fieldOfView, tuning.mainMenuFov);
    // The menu view looks down at the first area.
    const glm::vec3 towards = camera.forward();
    // For a unit vector, a y below -0.3 means the camera looks more than about 17 degrees below
    // the horizon.
    EXPECT_LT(towards.y, -0.3f);
}

}  // namespace
}  // namespace hex::landtest
