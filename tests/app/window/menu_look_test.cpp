// What the main menu draws in the real window (SDL's offscreen driver): the
// arrow that bobs over the area to play marks it and leaves no mark elsewhere.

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

TEST(MenuLook, TheArrowOverTheAreaChangesNoPixelBesideItself) {
    test::UseOffscreenVideo();
    const fs::path dir =
        fs::temp_directory_path() / ("hexland-menu-look-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    Options options;
    options.seed = 3;
    options.seedGiven = true;
    options.savePath = (dir / "save.db").string();
    options.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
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

}  // namespace
}  // namespace hex::app
