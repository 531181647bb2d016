// The camera's views, its animated moves and one-finger panning.

#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/camera_manager.h"
#include "game/merge/merge_game_play.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"

namespace hex {
namespace {

// The fixed time step. Frame counts in these tests turn into time through it: 24 frames are 0.8 s,
// and 0.7 s is 21 frames.
constexpr double kFrame = 1.0 / 30.0;
constexpr float kDt = static_cast<float>(kFrame);

// A scene with just what the manager needs: the camera, its two anchors and the merge game. The
// engine must stay the first member, because input and scene are references taken from it during
// initialisation. The raw pointers refer to objects in the engine's scene, so they must not be
// used after the world is gone.
struct CameraWorld {
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    Scene& scene = engine.scene();
    CameraManager* manager = nullptr;
    MergeGamePlay* game = nullptr;
    Camera* camera = nullptr;
    GameObject* menu = nullptr;
    GameObject* play = nullptr;

    // The merge tutorial counts as done by default, because panning is refused while neither
    // tutorial is done.
    explicit CameraWorld(bool mergeTutorialDone = true) {
        Log::SetEcho(false);
        engine.Install<Store>(engine, std::make_unique<MemoryStoreBackend>());
        engine.Install<Tweens>(engine);
        if (mergeTutorialDone) engine.Get<Store>().SetInt("mergeTutorial_", 1);
        // Switched on beforehand, so that finding it off later proves the manager did it.
        input.multiTouchEnabled = true;

        menu = &scene.CreateObject("mainMenuCamTransform");
        menu->transform().SetLocalPosition({0.0f, 16.0f, -13.0f});
        menu->transform().SetLocalEulerAngles({50.0f, 0.0f, 0.0f});
        // The play anchor gets only a rotation here; its position comes from the level's view when
        // the manager moves to it.
        play = &scene.CreateObject("normalPlayCamTransform");
        play->transform().SetLocalEulerAngles({52.0f, 0.0f, 0.0f});
        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<Camera>();

        game = &scene.CreateObject("MergeGamePlay").AddComponent<MergeGamePlay>();
        manager = &scene.CreateObject("CameraManager").AddComponent<CameraManager>();
        // The references must be in place before the first frame below, which is when the camera
        // is put under the menu anchor.
        manager->mainCam = camera;
        manager->mainMenuCamTransform = menu;
        manager->normalPlayCamTransform = play;
        manager->_mergeGamePlay = game;
        manager->controlSpeed = 6.0f;
        manager->minDirectionToStartMoveCam = 2;
        // At 0.2 units a frame, x = 10 is 50 frames away from x = 0, so the short drags below do
        // not run into these limits.
        manager->min_X = -10.0f;
        manager->max_X = 10.0f;
        manager->min_Z = -20.0f;
        manager->max_Z = 20.0f;
        // Each test therefore begins in the menu view, with the manager's first frame behind it.
        Frame();
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    // Rounds up to whole frames. The small subtraction stops a rounding error from adding one: a
    // quotient a hair above 21 for 0.7 s still gives 21, not 22.
    void Seconds(double seconds) { Frame(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }

    // The level's view and the flight to it, until the camera has arrived.
    void ArriveInPlayView(const glm::vec3& at = {0.0f, 11.0f, -8.0f}, float fov = 60.0f) {
        // The view has to be stored before the move, which takes its target position and field of
        // view from it.
        manager->SetCamera(at, glm::vec3(0.0f), fov);
        manager->MovingToNormalPlayCam(true);
        // 30 frames, comfortably past the 25 after which the camera is in place.
        Seconds(1.0);
    }

    // A press on the board's background, as its handler reports it.
    void PressBackground(glm::vec2 at) {
        // The toggle is ignored until the camera has arrived, so this helper works only after
        // ArriveInPlayView; called earlier, the drags that follow would not pan.
        manager->ToggleControlCam(true, true);
        input.FeedPointerDown(at);
        Frame();
    }
    // One call is one frame, so the distance from the previous position is the move per frame that
    // the manager compares with its threshold.
    void DragTo(glm::vec2 at) {
        input.FeedPointerMove(at);
        Frame();
    }

    // Pans are read from the play anchor, since the camera hangs under it in the play view and
    // follows it.
    glm::vec3 anchor() const { return play->transform().position(); }
};

TEST(CameraManagerTest, CreationSwitchesMultiTouchOffAndTheFirstFrameShowsTheMenuView) {
    CameraWorld world;
    EXPECT_FALSE(world.input.multiTouchEnabled);
    EXPECT_EQ(CameraManager::instance.get(), world.manager);
    EXPECT_EQ(world.camera->transform().parent(), &world.menu->transform());
    EXPECT_NEAR(
        glm::distance(world.camera->transform().position(), world.menu->transform().position()),
        0.0f, 1e-4f);
    EXPECT_EQ(world.camera->fieldOfView, world.manager->mainMenu_fov);
    EXPECT_EQ(world.manager->currenCamParent.even_if_destroyed(), world.menu);
    // Being placed in the menu view does not count as an arrival; control stays off until the
    // flight to the play view ends.
    EXPECT_FALSE(world.manager->camInPos());
}

TEST(CameraManagerTest, LevelFieldOfViewIsKeptWithinBounds) {
    struct Case {
        float given, stored;
    };
    // The bounds are 60 and 100: 40 is raised to 60 and 120 lowered to 100, while the bounds
    // themselves and 75 pass unchanged.
    for (const Case& c : {Case{40.0f, 60.0f}, Case{120.0f, 100.0f}, Case{75.0f, 75.0f},
                          Case{60.0f, 60.0f}, Case{100.0f, 100.0f}}) {
        CameraWorld world;
        world.manager->SetCamera(glm::vec3(1.0f), glm::vec3(2.0f), c.given);
        EXPECT_EQ(world.manager->currentFov(), c.stored) << c.given;
        EXPECT_EQ(world.manager->currentAreaPos(), glm::vec3(1.0f));
    }
}

TEST(CameraManagerTest, ToggleBeforeTheFirstArrivalChangesNothing) {
    CameraWorld world;
    world.manager->ToggleControlCam(true, true);
    EXPECT_FALSE(world.manager->canMoveCam());
    EXPECT_FALSE(world.manager->backGroundClicked());

    // Nor during the flight.
    world.manager->SetCamera({0.0f, 11.0f, -8.0f}, glm::vec3(0.0f), 70.0f);
    world.manager->MovingToNormalPlayCam(true);
    // 21 frames, still short of the 25 that the arrival takes.
    world.Seconds(0.7);
    world.manager->ToggleControlCam(true, true);
    EXPECT_FALSE(world.manager->camInPos());
    EXPECT_FALSE(world.manager->backGroundClicked());
}

TEST(CameraManagerTest, ArrivalAfterPointEightSecondsSetsCamInPosAndEnablesControl) {
    CameraWorld world;
    const glm::vec3 area{3.0f, 11.0f, -5.0f};
    world.manager->SetCamera(area, glm::vec3(0.0f), 70.0f);
    world.manager->MovingToNormalPlayCam(true);
    // The play anchor moves to the level's position at once, without clamping.
    EXPECT_EQ(world.anchor(), area);
    EXPECT_EQ(world.manager->currenCamParent.even_if_destroyed(), world.play);
    // The flight starts a frame after the call and lasts 0.8 s (24 frames) from
    // there: not in place 24 frames after the call, in place one frame later.
    world.Frame(24);
    EXPECT_FALSE(world.manager->camInPos());
    EXPECT_FALSE(world.manager->canMoveCam());
    // One frame before the end the field of view is still under way, which shows that it is
    // animated along with the flight and not set at its start.
    const float almost = world.camera->fieldOfView;
    EXPECT_GT(almost, 60.0f);
    EXPECT_LT(almost, 70.0f);
    world.Frame(1);
    EXPECT_TRUE(world.manager->camInPos());
    EXPECT_TRUE(world.manager->canMoveCam());
    EXPECT_NEAR(world.camera->fieldOfView, 70.0f, 1e-4f);
    EXPECT_EQ(world.camera->transform().parent(), &world.play->transform());
    // No local offset remains under the anchor, so the camera's world position is the level's
    // position.
    EXPECT_NEAR(glm::length(world.camera->transform().localPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(world.camera->transform().position(), area), 0.0f, 1e-4f);
}

TEST(CameraManagerTest, MovesWithoutAnimationAreImmediateAndLeaveCamInPos) {
    CameraWorld world;
    world.manager->SetCamera({2.0f, 9.0f, 1.0f}, glm::vec3(0.0f), 64.0f);
    world.manager->MovingToNormalPlayCam(false);
    // Checked without stepping a frame, so the move has to be complete when the call returns.
    EXPECT_EQ(world.camera->transform().parent(), &world.play->transform());
    EXPECT_EQ(world.camera->fieldOfView, 64.0f);
    EXPECT_FALSE(world.manager->camInPos());

    world.manager->MovingToMainMenuCam(true);
    EXPECT_EQ(world.camera->fieldOfView, world.manager->mainMenu_fov);  // never animated
    world.Seconds(1.0);
    EXPECT_EQ(world.camera->transform().parent(), &world.menu->transform());
    EXPECT_NEAR(glm::length(world.camera->transform().localPosition()), 0.0f, 1e-4f);
    // Neither the immediate move to the play view nor the animated one to the menu marks the
    // camera as in place.
    EXPECT_FALSE(world.manager->camInPos());
}

TEST(CameraManagerTest, PanningMovesAgainstTheDragAtConstantSpeed) {
    CameraWorld world;
    world.ArriveInPlayView();
    const glm::vec3 start = world.anchor();
    world.PressBackground({500.0f, 500.0f});
    EXPECT_EQ(world.anchor(), start);

    // 200 pixels, then 20: each frame moves the same distance, towards -x.
    world.DragTo({700.0f, 500.0f});
    const glm::vec3 first = world.anchor();
    world.DragTo({720.0f, 500.0f});
    const glm::vec3 second = world.anchor();
    // 6 units a second over 1/30 s is 0.2 units, whether the finger moved 200 pixels or 20.
    const float step = world.manager->controlSpeed * kDt;
    EXPECT_NEAR(start.x - first.x, step, 1e-4f);
    EXPECT_NEAR(first.x - second.x, step, 1e-4f);
    EXPECT_EQ(second.y, start.y);
    EXPECT_EQ(second.z, start.z);

    // Screen up moves the anchor towards -z.
    world.DragTo({720.0f, 900.0f});
    EXPECT_NEAR(second.z - world.anchor().z, step, 1e-4f);
}

TEST(CameraManagerTest, SmallMovesNeverPanHoweverFarTheyGo) {
    CameraWorld world;
    world.ArriveInPlayView();
    const glm::vec3 start = world.anchor();
    world.PressBackground({500.0f, 500.0f});
    // Each move is 2 pixels on either axis, which does not exceed the threshold of 2, although the
    // total reaches 60. Comparing the diagonal length, about 2.83, would already pan.
    for (int i = 1; i <= 30; ++i) world.DragTo({500.0f + 2.0f * i, 500.0f - 2.0f * i});
    EXPECT_EQ(world.anchor(), start);
    // The last position was (560, 440), so this is a move of 3 pixels in x alone.
    world.DragTo({503.0f + 60.0f, 440.0f});  // 3 pixels: past the threshold
    EXPECT_NE(world.anchor(), start);
}

TEST(CameraManagerTest, BoundsStopOneAxisAndLetTheOtherMove) {
    CameraWorld world;
    // The anchor starts at z = -8, so a full step of 0.2 would overshoot to -7.8 and has to be cut
    // to -7.9.
    world.manager->max_Z = -7.9f;  // just past the play anchor's z
    world.ArriveInPlayView();
    world.PressBackground({500.0f, 500.0f});
    glm::vec2 at{500.0f, 500.0f};
    for (int i = 0; i < 10; ++i) {
        at += glm::vec2(-100.0f, -100.0f);  // the anchor goes to +x and +z
        world.DragTo(at);
    }
    EXPECT_FLOAT_EQ(world.anchor().z, -7.9f);
    EXPECT_GT(world.anchor().x, 1.0f);
    // 200 frames could cover 40 units, far more than what is left to max_X, so x must end exactly
    // on the bound. The pointer runs far off any screen, but only its moves count.
    for (int i = 0; i < 200; ++i) {
        at += glm::vec2(-100.0f, 0.0f);
        world.DragTo(at);
    }
    EXPECT_FLOAT_EQ(world.anchor().x, 10.0f);
    EXPECT_FLOAT_EQ(world.anchor().y, 11.0f);
}

TEST(CameraManagerTest, NoPanWithoutPermissionBackgroundOrWhileAnItemIsDragged) {
    struct Case {
        const char* what;
        bool mergeTutorialDone;
        bool dropTutorialDone;
        bool fromBackground;
        bool draggingItem;
        bool pans;
    };
    // Panning needs either tutorial done, a press that began on the background and no item in
    // hand. Each refused row fails just one of these.
    const Case cases[] = {
        {"merge tutorial done", true, false, true, false, true},
        {"drop tutorial done in this play", false, true, true, false, true},
        {"neither tutorial done", false, false, true, false, false},
        {"press not on the background", true, false, false, false, false},
        {"an item is being dragged", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        CameraWorld world(c.mergeTutorialDone);
        world.game->isDropFinalItemTutorialDone = c.dropTutorialDone;
        world.ArriveInPlayView();
        const glm::vec3 start = world.anchor();
        // Without this call the press below is an ordinary one, and the background flag stays
        // false.
        if (c.fromBackground) world.manager->ToggleControlCam(true, true);
        EXPECT_EQ(world.manager->backGroundClicked(), c.fromBackground) << c.what;
        world.game->playerDragingItem = c.draggingItem;
        world.input.FeedPointerDown({500.0f, 500.0f});
        world.Frame();
        world.DragTo({700.0f, 500.0f});
        EXPECT_EQ(world.anchor() != start, c.pans) << c.what;
    }
}

TEST(CameraManagerTest, ReleasingTheBackgroundStopsThePan) {
    CameraWorld world;
    world.ArriveInPlayView();
    world.PressBackground({500.0f, 500.0f});
    world.DragTo({700.0f, 500.0f});
    // The background's release is reported before the pointer goes up, in the same order as
    // PressBackground reports the press.
    world.manager->ToggleControlCam(false, true);
    world.input.FeedPointerUp({700.0f, 500.0f});
    world.Frame();
    const glm::vec3 stopped = world.anchor();
    // A new press without the background toggle: the 200 pixel drag after it is long enough to
    // pan, so only the cleared flag holds the anchor still.
    world.input.FeedPointerDown({700.0f, 500.0f});
    world.Frame();
    world.DragTo({900.0f, 500.0f});
    EXPECT_EQ(world.anchor(), stopped);
}

}  // namespace
}  // namespace hex
