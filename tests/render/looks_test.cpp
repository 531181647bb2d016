// The looks from data/looks.json: every element and level has one, each stays
// inside its hexagon, the board's items show their chain step and the last
// one stands out, the shadow pass runs and draw calls stay flat however many
// looks stand on the map. The contact sheets go to the tests' output folder
// (test-output/ in the build folder) to be looked at.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/content/game_data.h"
#include "game/content/props.h"
#include "game/content/scene_builder.h"
#include "game/content/sprite_art.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/model/element.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "platform/camera/camera.h"
#include "platform/services/analytics_client.h"
#include "platform/services/engine_services.h"
#include "platform/services/haptics.h"
#include "platform/store/memory_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "render/mesh_geometry.h"
#include "render_support.h"

namespace hex::test {
namespace {

using content::ElementLookDef;
using content::GameData;
using content::PartList;

constexpr double kFrame = 1.0 / 30;

GameData ShippedData() {
    GameData data;
    std::string error;
    // A function that returns a value cannot use ASSERT, so after a failed load the test goes on
    // with whatever was read.
    EXPECT_TRUE(content::LoadGameData(HEXLAND_SOURCE_DIR "/data", &data, &error)) << error;
    return data;
}

std::string OutputPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(HEXLAND_BINARY_DIR) / "test-output";
    // Directories that already exist are no error, so each test can ask for its path without
    // caring which ran first.
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

void InstallHeadless(Engine& engine) {
    ServiceBackends backends;
    // The store lives in memory, so a test neither reads nor leaves saved state on disk.
    backends.store = std::make_unique<MemoryStoreBackend>();
    InstallEngineServices(engine, std::move(backends));
}

// Every mesh under `root` (single ones and the parts of groups) with its name
// and world matrix.
void ForEachMesh(const GameObject& root,
                 const std::function<void(const std::string&, MeshKind, const glm::mat4&)>& visit) {
    const glm::mat4& world = root.transform().localToWorld();
    // An object may have a single mesh, a group or both, and each is visited. Inactive objects are
    // visited too, unlike in ShownImages.
    if (const MeshRenderer* mesh = root.GetComponent<MeshRenderer>())
        visit(root.name, mesh->mesh, world);
    if (const MeshGroup* group = root.GetComponent<MeshGroup>()) {
        for (const MeshPart& part : *group->parts)
            visit(root.name + "/" + part.name, part.mesh, world * part.local);
    }
    for (const GameObject* child : root.transform().children()) ForEachMesh(*child, visit);
}

// How far a ground point lies towards the rim of a pointy-topped hexagon of
// circumradius 1: at most 1 inside.
float HexReach(glm::vec2 p) {
    // Absolute values fold the point into one quarter, where two edges remain: the upright one and
    // the slanted one. The larger distance, divided by the apothem, is the reach. The corner (0,
    // 1) and the edge's middle (0.866, 0) both give 1, and (0.5, 0.5) gives about 0.79.
    const float apothem = std::sqrt(3.0f) * 0.5f;
    return std::max(std::abs(p.x), std::abs(p.x) * 0.5f + std::abs(p.y) * apothem) / apothem;
}

TEST(Looks, EveryElementAndLevelOfTheDataHasALook) {
    const GameData data = ShippedData();
    ASSERT_FALSE(data.elements.empty());
    std::set<std::string> symbols;
    for (const content::ElementDef& element : data.elements) {
        const ElementLookDef* look = data.looks.Find(element.tileType);
        ASSERT_NE(look, nullptr) << element.name;
        // The insertion reports false when an earlier element already has this symbol, so the
        // message names the second of the two.
        EXPECT_TRUE(symbols.insert(look->symbol).second)
            << element.name << " shares its silhouette";
        // A look needs one picture for each item of its element's chain; the set below then
        // shrinks if a picture occurs twice.
        ASSERT_EQ(look->steps.size(), element.chain.size()) << element.name;
        EXPECT_EQ(std::set<std::string>(look->steps.begin(), look->steps.end()).size(),
                  look->steps.size())
            << element.name << ": two steps share a picture";
        for (size_t level = 0; level < 3; ++level) {
            EXPECT_FALSE(look->levels[level].empty()) << element.name << " level " << level;
        }
    }
}

TEST(Looks, AMissingLookOrAnUnknownPartIsNamedWithItsPlace) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("hexland-looks-" + std::to_string(::getpid()));
    // Each case holds the text to find in looks.json, its replacement, and the start of the error
    // that loading must report. The replacements keep the file valid JSON, so the errors come from
    // checking the content and not from parsing.
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"\"part\": \"bus\"", "\"part\": \"rocket\"",
         "looks.json: /elements/Vehicle/levels/2/2/part: expected a part of the library"},
        {"\"steps\": [\"seed\", \"sapling\", \"tree\"]", "\"steps\": [\"seed\", \"tree\"]",
         "looks.json: /elements/Trees/steps: expected a list of 3 to 3 entries"},
        {"\"Farm\": {", "\"Farms\": {",
         "looks.json: /elements/Farm: expected a value (it is missing)"},
        {"\"V2\": \"#7CB342\"", "\"V2\": \"green\"", "looks.json: /land/V2: expected a colour"},
    };
    for (const auto& c : cases) {
        // Every case starts from a new copy of the data, so the change of one case cannot cause
        // the error of the next.
        fs::remove_all(dir);
        fs::copy(fs::path(HEXLAND_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
        std::ifstream in(dir / "looks.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the first match is replaced, so the path in the message must be that of the first
        // occurrence. An earlier bus in the data would need another expected path.
        const size_t at = text.find(c.from);
        // The test stops here if the data no longer holds the text, because replacing at npos
        // would throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // written before LoadGameData opens the file.
        std::ofstream(dir / "looks.json") << text;
        GameData data;
        std::string error;
        EXPECT_FALSE(content::LoadGameData(dir.string(), &data, &error));
        // Joining the folder with the message gives the full path of looks.json followed by the
        // rest of the error. Only this beginning is compared, so the loader may add details after
        // it.
        const std::string expected = (dir / c.message).string();
        EXPECT_EQ(error.substr(0, expected.size()), expected);
    }
    fs::remove_all(dir);
}

TEST(Looks, EveryLookStaysInsideItsHexagon) {
    const GameData data = ShippedData();
    Engine engine;
    Scene& scene = engine.scene();
    std::map<MeshKind, MeshGeometry> meshes;
    // The lambda measures every mesh under an object and returns how many there are. It expects
    // the look at the origin, since HexReach measures from there.
    auto check = [&](const GameObject& root, const std::string& what, float scale) {
        int count = 0;
        ForEachMesh(root, [&](const std::string& name, MeshKind mesh, const glm::mat4& world) {
            auto it = meshes.find(mesh);
            // The geometry of a mesh kind is built once and reused for all looks, as many parts
            // share few kinds.
            if (it == meshes.end()) it = meshes.emplace(mesh, BuildMesh(mesh)).first;
            float reach = 0.0f;
            for (const glm::vec3& v : it->second.positions) {
                // Dividing by the look's radius brings it back to a hexagon of radius 1. With 1.3,
                // a corner at x = 1.04 and z = 0 becomes 0.8 and reaches about 0.92. Height plays
                // no part, only x and z are measured.
                const glm::vec3 p = glm::vec3(world * glm::vec4(v, 1.0f)) / scale;
                reach = std::max(reach, HexReach({p.x, p.z}));
            }
            EXPECT_LE(reach, 1.0f) << what << ": " << name << " reaches out of its hexagon";
            ++count;
        });
        // A look without meshes would pass the check of its reach, so it has to fail here.
        EXPECT_GT(count, 0) << what;
        return count;
    };
    constexpr float kRadius = 1.3f;
    for (const ElementLookDef& look : data.looks.elements) {
        // The count starts again for each element, so levels are compared only within one element.
        int previous = 0;
        for (int level = 0; level < 3; ++level) {
            content::props::LookRecipe recipe;
            recipe.name = TileTypeName(look.tileType) + std::to_string(level);
            // The recipe only points to the parts, so the data must outlive its use.
            recipe.parts = &look.levels[static_cast<size_t>(level)];
            const int parts = check(content::props::LandLook(scene, recipe, kRadius).gameObject(),
                                    recipe.name, kRadius);
            // Each level is richer than the one before: more parts, not only other ones.
            EXPECT_GT(parts, previous) << recipe.name;
            previous = parts;
            // The final item's shape is checked for its reach and for not being empty; its number
            // of parts is not compared between levels.
            check(content::props::FinalShape(scene, TileType::NONE, level,
                                             look.levels[static_cast<size_t>(level)],
                                             data.looks.plain[0], kRadius, 0)
                      .gameObject(),
                  "final item " + recipe.name, kRadius);
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        content::props::LookRecipe recipe;
        recipe.name = "plain " + std::to_string(i);
        recipe.parts = &data.looks.plainParts[i];
        check(content::props::LandLook(scene, recipe, kRadius).gameObject(), recipe.name, kRadius);
    }
}

using LooksFrame = RenderTest;

// The land looks of every element at every level (columns) on hexagons, with
// the plain variants and water in the last row, seen as a player sees the map.
TEST_F(LooksFrame, ContactSheetOfEveryElementAtEveryLevel) {
    const GameData data = ShippedData();
    Engine engine;
    InstallHeadless(engine);
    Scene& scene = engine.scene();
    constexpr float kRadius = 1.0f;
    constexpr float kColumn = 2.1f;
    constexpr float kRow = 2.05f;
    const int rows = static_cast<int>(data.looks.elements.size()) + 1;
    auto place = [&](content::props::LookRecipe recipe, int column, int row) {
        // A copy is placed and the look that LandLook returned stays where it is, so moving one on
        // the sheet does not shift its source.
        GameObject& look =
            scene.Instantiate(content::props::LandLook(scene, recipe, kRadius).gameObject());
        // The columns stand at x = -1.2, 0.9 and 3.0, which leaves room for names on the left.
        // Each row lies 2.05 nearer to the camera than the one before.
        look.transform().SetLocalPosition({(static_cast<float>(column) - 1.0f) * kColumn + 0.9f,
                                           0.0f, -static_cast<float>(row) * kRow});
        return &look;
    };
    for (size_t e = 0; e < data.looks.elements.size(); ++e) {
        const ElementLookDef& look = data.looks.elements[e];
        for (int level = 0; level < 3; ++level) {
            content::props::LookRecipe recipe;
            recipe.name = TileTypeName(look.tileType);
            // Water's row shows what its final item carries; its land is the water look.
            recipe.ground = data.looks.plain[0];
            recipe.parts = &look.levels[static_cast<size_t>(level)];
            place(recipe, level, static_cast<int>(e));
        }
    }
    for (int i = 0; i < 4; ++i) {
        content::props::LookRecipe recipe;
        recipe.name = "plain";
        // The fourth entry is the water: it has a ground colour of its own and no parts, hence the
        // null pointer.
        recipe.water = i == 3;
        recipe.ground = i == 3 ? data.looks.water : data.looks.plain[i];
        recipe.parts = i == 3 ? nullptr : &data.looks.plainParts[static_cast<size_t>(i)];
        GameObject* look = place(recipe, i, rows - 1);
        // Four hexagons have to fit where the other rows have three. The shift moves them from 2.1
        // to 1.55 apart, to x = -1.2, 0.35, 1.9 and 3.45, and the scale of 0.72 makes them about
        // 1.25 wide, so they do not touch.
        look->transform().SetLocalPosition(look->transform().localPosition() +
                                           glm::vec3(-0.55f * static_cast<float>(i), 0.0f, 0.0f));
        look->transform().SetLocalScale(glm::vec3(0.72f));
    }
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    const float middle = -0.5f * static_cast<float>(rows - 1) * kRow;
    // Looking down at 68 degrees from a height of 21.5, the middle of the view meets the ground
    // 21.5 / tan(68) = 8.7 further on, which is the middle row. The position follows the number of
    // rows but the height does not, so many more rows would need a higher camera.
    cameraObject.transform().SetLocalPosition({0.2f, 21.5f, middle - 8.7f});
    cameraObject.transform().SetLocalEulerAngles({68.0f, 0.0f, 0.0f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50.0f;

    Canvas& canvas = CreateCanvas(scene, "labels");
    for (size_t e = 0; e < data.elements.size(); ++e) {
        GameObject& label = CreateUiObject(scene, "label", &canvas.transform());
        RectTransform& rect = *label.GetComponent<RectTransform>();
        // The camera must already be in place, since the label's spot is computed through it from
        // a point left of the first column. With both anchors at the lower left corner, screen
        // points can be used directly as canvas positions.
        const glm::vec3 at =
            camera.WorldToScreenPoint({-2.2f, 0.2f, -static_cast<float>(e) * kRow});
        rect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect.SetSizeDelta({300.0f, 60.0f});
        rect.SetAnchoredPosition({at.x - 120.0f, at.y});
        Text& text = label.AddComponent<Text>();
        // Names come from the elements and the rows from the looks, so a label fits its row only
        // while both lists have the same order.
        text.text = data.elements[e].name;
        text.fontSize = 34.0f;
        text.bold = true;
        text.alignment = TextAnchor::MiddleRight;
        text.color = UiColor(0x37474F);
    }
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    renderer.Render(scene, 540, 960);
    EXPECT_EQ(renderer.lastGlError(), 0u);
    EXPECT_GT(renderer.lastShadowDrawCalls(), 0);
    const std::string path = OutputPath("land-looks.png");
    // The sheet is compared with nothing; the test itself only asks for a frame without errors,
    // with shadows, that can be saved.
    ASSERT_TRUE(renderer.SavePng(path)) << path;
}

// The whole game on its first level, as the app starts it.
struct FirstLevel {
    Engine engine;
    GameData data = ShippedData();
    FirstLevel() {
        // Seeding comes before the scene is loaded, so that whatever it draws from the engine's
        // generator is the same in each run.
        engine.random().Seed(7);
        InstallHeadless(engine);
        // The builder keeps a pointer to this object and reads its data, so a FirstLevel must stay
        // where it was made. The scene has to be registered before it can be loaded by name.
        engine.RegisterScene(content::kGameSceneName,
                             [this](Scene& scene) { content::BuildGameScene(scene, data); });
        engine.LoadScene(content::kGameSceneName);
        for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    }
    // The instance is used without a check, so this may be called only once the constructor has
    // loaded the scene.
    MergeGamePlay& merge() { return *MergeGamePlay::instance.get(); }
};

// Names of the objects under `root` whose image shows, with their sprites.
void ShownImages(const GameObject& root, std::multimap<std::string, std::string>* out) {
    // An inactive object hides its whole branch. Parents above the root are not looked at, so an
    // item counts as shown even when something above it is switched off.
    if (!root.activeSelf()) return;
    if (const Image* image = root.GetComponent<Image>()) out->emplace(root.name, image->sprite);
    for (const GameObject* child : root.transform().children()) ShownImages(*child, out);
}

// Each item shows its step out of its chain's length with filled and hollow
// pips and a picture of its own; only the last item has the glow and the rim.
TEST_F(LooksFrame, BoardItemsShowTheirChainStepAndTheLastStandsOut) {
    FirstLevel game;
    Scene& scene = game.engine.scene();
    std::vector<Element>& elements = game.merge().allElementList;
    // The loops below use one index for the game's elements and for those of the data, so the two
    // lists must be equally long.
    ASSERT_EQ(elements.size(), game.data.elements.size());

    // A sheet of every chain, one element a row, each item on its slot's look.
    Canvas& sheet = CreateCanvas(scene, "sheet");
    // The high order puts the sheet above the game's own interface, and the backdrop, stretched
    // over the full canvas, covers the scene.
    sheet.sortingOrder = 100;
    GameObject& backdrop = CreateUiObject(scene, "backdrop", &sheet.transform());
    backdrop.GetComponent<RectTransform>()->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    backdrop.GetComponent<RectTransform>()->SetSizeDelta(glm::vec2(0.0f));
    backdrop.AddComponent<Image>().color = UiColor(0xF5F7F8);

    for (size_t e = 0; e < elements.size(); ++e) {
        const auto& chain = game.merge().ItemsOf(elements[e]);
        const int length = static_cast<int>(chain.size());
        ASSERT_EQ(length, static_cast<int>(game.data.elements[e].chain.size()));
        std::set<std::string> pictures;
        for (int step = 0; step < length; ++step) {
            const ItemController& item = *chain[static_cast<size_t>(step)];
            const bool last = step == length - 1;
            std::multimap<std::string, std::string> shown;
            ShownImages(item.gameObject(), &shown);
            const std::string what = game.data.elements[e].name + " step " + std::to_string(step);
            // In a chain of five, step 1 shows two filled pips and three hollow ones; the last
            // step shows five filled and none hollow.
            EXPECT_EQ(shown.count("pip filled"), static_cast<size_t>(step + 1)) << what;
            EXPECT_EQ(shown.count("pip hollow"), static_cast<size_t>(length - step - 1)) << what;
            EXPECT_EQ(shown.count("glow"), last ? 1u : 0u) << what;
            EXPECT_EQ(shown.count("rim"), last ? 1u : 0u) << what;
            // The next line reads the found entry without a check, so the test must stop here if
            // there is no picture.
            ASSERT_EQ(shown.count("picture"), 1u) << what;
            pictures.insert(shown.find("picture")->second);

            // Slots are 190 apart and rows 200: step 0 of the first element is at (150, 1800),
            // step 1 at (340, 1800), and the second element starts at 1600. Five steps fit the
            // width of 1080, the fifth ending at 1000; a sixth would run off the sheet.
            const glm::vec2 at(150.0f + 190.0f * static_cast<float>(step),
                               1920.0f - 120.0f - 200.0f * static_cast<float>(e));
            GameObject& slot = CreateUiObject(scene, "slot", &sheet.transform());
            RectTransform& rect = *slot.GetComponent<RectTransform>();
            rect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
            rect.SetSizeDelta(glm::vec2(180.0f));
            rect.SetAnchoredPosition(at);
            Image& face = slot.AddComponent<Image>();
            face.sprite = sprite_names::kRoundedRect;
            face.type = ImageType::Sliced;
            face.color = UiColor(last ? 0xE53935 : 0xECEFF1);
            // The item has been counted by now, and only a copy goes onto the sheet, so the board
            // keeps its own. The copy's position is cleared because it still holds the one from
            // its former parent.
            GameObject& copy = scene.Instantiate(item.gameObject(), &slot.transform());
            copy.GetComponent<RectTransform>()->SetAnchoredPosition(glm::vec2(0.0f));
        }
        // Pictures must differ within a chain; two elements may share one, as the set is new for
        // each.
        EXPECT_EQ(pictures.size(), static_cast<size_t>(length))
            << game.data.elements[e].name << ": two steps share a picture";
    }
    game.engine.Step(kFrame);
    renderer.Render(scene, 540, 960);
    EXPECT_EQ(renderer.lastGlError(), 0u);
    const std::string path = OutputPath("board-items.png");
    ASSERT_TRUE(renderer.SavePng(path)) << path;
}

// A frame of the first level draws its shadow map, and the lit draw calls do
// not grow when every hexagon of the map carries an element's land.
TEST_F(LooksFrame, ShadowPassRunsAndLooksAddNoDrawCalls) {
    // Each call builds its own engine and map, so the two sizes share nothing but the renderer.
    // The shadow pass's count goes out through the pointer, the count of draw calls through the
    // return value.
    auto calls = [&](int hexagons, int* shadowCalls) {
        const GameData data = ShippedData();
        Engine engine;
        InstallHeadless(engine);
        Scene& scene = engine.scene();
        AddCamera(scene, {0.0f, 0.0f}, 9.0f);
        const std::vector<GameObject*> map = AddHexMap(scene, hexagons);
        std::vector<const GameObject*> looks;
        for (const ElementLookDef& look : data.looks.elements) {
            for (int level = 0; level < 3; ++level) {
                content::props::LookRecipe recipe;
                recipe.name = TileTypeName(look.tileType);
                recipe.parts = &look.levels[static_cast<size_t>(level)];
                // The list holds pointers to looks in the scene, to be copied for as long as the
                // scene exists.
                looks.push_back(&content::props::LandLook(scene, recipe, 0.5f).gameObject());
            }
        }
        for (size_t i = 0; i < map.size(); ++i) {
            // The looks are dealt out in turn, starting again after the last. The small map has to
            // be large enough to use each of them, or the large one would show meshes that the
            // small one lacks; 100 hexagons suffice for 33 elements at three levels.
            GameObject& copy = scene.Instantiate(*looks[i % looks.size()]);
            copy.transform().SetLocalPosition(map[i]->transform().position());
        }
        engine.Step(kFrame);
        renderer.Render(scene, 540, 960);
        EXPECT_EQ(renderer.lastGlError(), 0u);
        *shadowCalls = renderer.lastShadowDrawCalls();
        return renderer.lastDrawCalls();
    };
    int shadowSmall = 0, shadowLarge = 0;
    const int small = calls(100, &shadowSmall);
    const int large = calls(10000, &shadowLarge);
    // Equal counts would also hold if no shadows were drawn at all, so the small map must show
    // some first.
    EXPECT_GT(shadowSmall, 0);
    EXPECT_EQ(large, small);
    EXPECT_EQ(shadowLarge, shadowSmall);
}

}  // namespace
}  // namespace hex::test
