// What the main menu draws in the real window (SDL's offscreen driver): the
// arrow that bobs over the area to play marks it, leaves no mark elsewhere and
// stays in sight, clear of the area's name and of PLAY.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/automation/runner.h"
#include "app/window_app.h"
#include "game/merge/merge_game_play.h"
#include "platform/camera/camera.h"
#include "platform/scene3d/mesh_renderer.h"
#include "platform/ui/rect_utility.h"
#include "support/offscreen_video.h"

namespace hex::app {
namespace {

namespace fs = std::filesystem;

// The on-screen box (in pixels of the read-back frame, rows from the top) of
// every mesh under `root`: the corners of each unit mesh's cube projected.
struct PixelBox {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool Holds(int x, int y, float margin) const {
        return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
};

void AddToBox(const GameObject& object, const Camera& camera, glm::vec2 scale, PixelBox* box) {
    if (object.GetComponent<MeshRenderer>()) {
        const glm::mat4& world = object.transform().localToWorld();
        for (int i = 0; i < 8; ++i) {
            const glm::vec4 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                   (i & 4) ? 0.5f : -0.5f, 1.0f};
            const glm::vec3 screen = camera.WorldToScreenPoint(glm::vec3(world * corner));
            const float x = screen.x * scale.x;
            const float y = (static_cast<float>(camera.pixelSize().y) - screen.y) * scale.y;
            box->x0 = std::min(box->x0, x);
            box->x1 = std::max(box->x1, x);
            box->y0 = std::min(box->y0, y);
            box->y1 = std::max(box->y1, y);
        }
    }
    for (const GameObject* child : object.transform().children()) {
        AddToBox(*child, camera, scale, box);
    }
}

// A fresh folder for the save and the player's data, and the options of a
// game with a fixed seed on the data in `dataDir` that keeps its save there.
Options SeededGameIn(const fs::path& dir, const std::string& dataDir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    Options options;
    options.seed = 3;
    options.seedGiven = true;
    options.savePath = (dir / "save.db").string();
    options.dataDir = dataDir;
    return options;
}

TEST(MenuLook, TheArrowOverTheAreaChangesNoPixelBesideItself) {
    test::UseOffscreenVideo();
    const fs::path dir =
        fs::temp_directory_path() / ("hexland-menu-look-" + std::to_string(::getpid()));
    const Options options = SeededGameIn(dir, HEXLAND_TEST_DATA_DIR);
    WindowGame game;
    std::string error;
    ASSERT_TRUE(game.Start(options, &error)) << error;
    std::ostringstream out, err;
    ASSERT_EQ(RunScript(game.host(), "frames 45\n", out, err, nullptr, [&] { game.FixedFrame(); }),
              0)
        << err.str();

    GameObject* arrow = MergeGamePlay::instance->_arrow.if_alive();
    ASSERT_NE(arrow, nullptr) << "the menu shows the arrow over the area";
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    auto frame = [&] {
        game.Draw();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(game.renderer().ReadPixels(&rgba));
        return rgba;
    };
    const std::vector<uint8_t> with = frame();
    const int w = game.renderer().lastWidth(), h = game.renderer().lastHeight();
    PixelBox box;
    AddToBox(*arrow, *camera,
             glm::vec2(static_cast<float>(w) / static_cast<float>(camera->pixelSize().x),
                       static_cast<float>(h) / static_cast<float>(camera->pixelSize().y)),
             &box);
    arrow->SetActive(false);
    const std::vector<uint8_t> without = frame();
    ASSERT_EQ(with.size(), without.size());

    // Pixels that change by more than the soft edges of other shadows do (the
    // sun's view is fitted to what is on screen, so it moves a little when the
    // arrow goes), away from the arrow itself: a shadow of the arrow darkens
    // the land behind it by 50 levels and more.
    int changed = 0, outside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = (static_cast<size_t>(y) * w + x) * 4;
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(with[at + c] - without[at + c]));
            if (most <= 24) continue;
            ++changed;
            if (!box.Holds(x, y, 3.0f)) ++outside;
        }
    }
    EXPECT_GT(changed, 0) << "the arrow is drawn";
    EXPECT_EQ(outside, 0) << outside << " pixels change beyond the arrow's box (" << box.x0 << ","
                          << box.y0 << ")-(" << box.x1 << "," << box.y1 << ") of a " << w << "x"
                          << h << " frame";
    fs::remove_all(dir);
}

// The screen box (in screen points, rows from the top) of an element of the interface.
PixelBox BoxOfElement(const GameObject& object, float screenHeight) {
    PixelBox box;
    const RectTransform& rect = *object.GetComponent<RectTransform>();
    const Camera* camera = RectTransformUtility::CameraOf(rect);
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec2 at = RectTransformUtility::WorldToScreenPoint(camera, corner);
        box.x0 = std::min(box.x0, at.x);
        box.x1 = std::max(box.x1, at.x);
        box.y0 = std::min(box.y0, screenHeight - at.y);
        box.y1 = std::max(box.y1, screenHeight - at.y);
    }
    return box;
}

bool Overlap(const PixelBox& a, const PixelBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

struct ArrowCase {
    const char* what;
    const char* dataDir;
    int level;
};

class MenuArrow : public ::testing::TestWithParam<ArrowCase> {};

// Over a whole bob (down and up again), the arrow stays inside the frame and
// clear of the card with the area's name above it and of PLAY below it, on the
// shipped campaign and the tests' map, on the first level and a later one.
TEST_P(MenuArrow, StaysInSightClearOfTheAreaNameAndPlayThroughItsBob) {
    const ArrowCase& c = GetParam();
    test::UseOffscreenVideo();
    const fs::path dir =
        fs::temp_directory_path() / ("hexland-menu-arrow-" + std::to_string(::getpid()));
    const Options options = SeededGameIn(dir, c.dataDir);
    WindowGame game;
    std::string error;
    ASSERT_TRUE(game.Start(options, &error)) << error;
    std::ostringstream out, err;
    const std::string script = "set-int mergeTutorial_ 1\nset-int level " +
                               std::to_string(c.level) + "\nreload\nframes 2\n";
    ASSERT_EQ(RunScript(game.host(), script, out, err, nullptr, [&] { game.FixedFrame(); }), 0)
        << err.str();

    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const glm::vec2 screen(camera->pixelSize());
    PixelBox arrowBox;
    for (int frame = 0; frame < 70; ++frame) {  // the bob takes a second each way
        game.FixedFrame();
        GameObject* arrow = MergeGamePlay::instance->_arrow.if_alive();
        ASSERT_NE(arrow, nullptr) << "the menu shows the arrow over the area";
        AddToBox(*arrow, *camera, glm::vec2(1.0f), &arrowBox);
    }
    Scene& scene = game.host().engine().scene();
    GameObject* card = scene.Find("AreaCard");
    GameObject* play = scene.Find("startButton");
    ASSERT_TRUE(card && play);
    const PixelBox cardBox = BoxOfElement(*card, screen.y);
    const PixelBox playBox = BoxOfElement(*play, screen.y);
    auto describe = [](const PixelBox& b) {
        std::ostringstream text;
        text << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
        return text.str();
    };
    SCOPED_TRACE("the arrow " + describe(arrowBox) + ", the name " + describe(cardBox) + ", PLAY " +
                 describe(playBox));
    EXPECT_GE(arrowBox.y0, 0.0f);
    EXPECT_LE(arrowBox.y1, screen.y);
    EXPECT_GE(arrowBox.x0, 0.0f);
    EXPECT_LE(arrowBox.x1, screen.x);
    EXPECT_FALSE(Overlap(arrowBox, cardBox)) << "the area's name covers the arrow";
    EXPECT_FALSE(Overlap(arrowBox, playBox)) << "PLAY covers the arrow";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MenuArrow,
    ::testing::Values(ArrowCase{"ShippedFirstLevel", HEXLAND_SOURCE_DIR "/data", 0},
                      ArrowCase{"ShippedLaterLevel", HEXLAND_SOURCE_DIR "/data", 3},
                      ArrowCase{"TestMapFirstLevel", HEXLAND_TEST_DATA_DIR, 0}),
    [](const ::testing::TestParamInfo<ArrowCase>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace hex::app
