/*
 * Checks how a camera converts between world points, screen pixels and rays, and which camera
 * counts as the main one. Screen points have their origin at the bottom left and carry the depth
 * along the camera's forward axis as z. The camera gets the screen size from the Input service, so
 * tests set it there. Fixed cases compare against plain trigonometry, while the parameterized test
 * sends pixels out to the world and back for several poses and compares the result with the
 * matrices used for rendering.
 */
#include "platform/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace hex {
namespace {

// The tolerance applies to each axis separately, not to the distance, so a failure shows which
// axis is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    Camera& MakeCamera(const std::string& name, const std::string& tag = {}) {
        GameObject& o = engine.scene().CreateObject(name);
        // The tag is set before the component is added, so the camera's object already carries it
        // when the camera is created.
        o.tag = tag;
        return o.AddComponent<Camera>();
    }
    Engine engine;
    // Has to be declared after engine, because members are initialized in order of declaration and
    // this one uses it.
    Input& input = engine.Install<Input>(engine);
};

// An unrotated camera looks along +z with +x to the right and +y up, and the
// top edge of the screen is half the vertical field of view above the axis.
TEST_F(CameraTest, UnrotatedCameraFollowsTheScreenConventions) {
    input.SetScreenSize(1080, 1920);
    Camera& camera = MakeCamera("cam");
    camera.fieldOfView = 60.0f;
    // At depth 5 half the view height is 5 * tan(30°) = 2.887, and the 1080 to 1920 aspect makes
    // half the width 1.624. Points at those offsets must land exactly on the screen's edges.
    const float top = 5.0f * std::tan(glm::radians(30.0f));
    const float right = top * 1080.0f / 1920.0f;
    struct Point {
        glm::vec3 world;
        glm::vec3 screen;
    };
    const std::vector<Point> points = {
        {{0, 0, 5}, {540, 960, 5}},
        {{0, top, 5}, {540, 1920, 5}},
        {{right, -top, 5}, {1080, 0, 5}},
        {{-right, 0, 5}, {0, 960, 5}},
    };
    for (const Point& p : points) {
        ExpectNear(camera.WorldToScreenPoint(p.world), p.screen, 1e-3f, "world to screen");
    }
    // A camera turned 90 degrees about y looks along +x.
    camera.transform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(camera.forward(), {1, 0, 0}, 1e-5f, "forward");
    ExpectNear(camera.WorldToScreenPoint({5, 0, 0}), {540, 960, 5}, 1e-3f, "turned");
    // Behind the camera: negative depth.
    EXPECT_LT(camera.WorldToScreenPoint({-5, 0, 0}).z, 0.0f);
}

struct Pose {
    glm::vec3 position;
    glm::vec3 euler;
    float fieldOfView;
    glm::ivec2 screen;
};

class CameraRoundTrip : public ::testing::TestWithParam<Pose> {};

// Screen to world and back, world to screen and back, at several depths, and a
// ray through a projected point passes through the world point.
TEST_P(CameraRoundTrip, ConversionsAgree) {
    const Pose& pose = GetParam();
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    input.SetScreenSize(pose.screen.x, pose.screen.y);
    // The camera hangs under a parent that is moved and turned, so conversions that used only its
    // local pose would fail.
    GameObject& anchor = engine.scene().CreateObject("anchor");
    anchor.transform().SetPosition({1, -2, 3});
    anchor.transform().SetLocalEulerAngles({0, 15, 0});
    GameObject& o = engine.scene().CreateObject("cam", &anchor.transform());
    o.transform().SetPosition(pose.position);
    o.transform().SetLocalEulerAngles(pose.euler);
    Camera& camera = o.AddComponent<Camera>();
    camera.fieldOfView = pose.fieldOfView;

    // Two opposite corners, the centre and one lopsided point, which would expose swapped or
    // mirrored axes.
    const std::vector<glm::vec2> pixels = {{0, 0},
                                           {pose.screen.x * 0.5f, pose.screen.y * 0.5f},
                                           {pose.screen.x, pose.screen.y},
                                           {pose.screen.x * 0.25f, pose.screen.y * 0.9f}};
    for (float depth : {0.3f, 1.0f, 7.5f, 40.0f, 250.0f}) {
        for (const glm::vec2& pixel : pixels) {
            const glm::vec3 screen{pixel, depth};
            const glm::vec3 world = camera.ScreenToWorldPoint(screen);
            const std::string at = "pixel (" + std::to_string(pixel.x) + ", " +
                                   std::to_string(pixel.y) + ") depth " + std::to_string(depth);
            // Float error grows with distance, so the tolerance does too: 0.0026 at depth 0.3 and
            // about 0.5 at depth 250.
            ExpectNear(camera.WorldToScreenPoint(world), screen, 2e-3f * (1.0f + depth), at);
            // Depth is measured along the forward axis. For a corner pixel the straight distance
            // to the camera would be larger.
            EXPECT_NEAR(glm::dot(world - camera.position(), camera.forward()), depth,
                        1e-4f * (1.0f + depth))
                << at;

            const Ray ray = camera.ScreenPointToRay(pixel);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f) << at;
            // The direction has unit length, so the dot product is the distance along the ray to
            // the point nearest the world point. A clearly negative value would put the point
            // behind the ray's start.
            const float along = glm::dot(world - ray.origin, ray.direction);
            EXPECT_GE(along, -1e-4f) << at;
            ExpectNear(ray.GetPoint(along), world, 1e-3f * (1.0f + depth), "ray: " + at);
            // The ray starts on the near plane and not at the camera's position, so its origin
            // projects to the same pixel at the near plane's depth.
            ExpectNear(camera.WorldToScreenPoint(ray.origin), {pixel, camera.nearClipPlane}, 2e-3f,
                       "ray origin on the near plane: " + at);
        }
    }
    // The renderer's matrices put a point where WorldToScreenPoint says.
    const glm::vec3 world =
        camera.ScreenToWorldPoint({pose.screen.x * 0.3f, pose.screen.y * 0.6f, 12});
    const glm::vec4 clip =
        camera.projectionMatrix() * camera.worldToCameraMatrix() * glm::vec4(world, 1.0f);
    // Dividing by w gives a range of -1 to 1, which is then scaled to pixels: 0.3 of the width
    // corresponds to -0.4.
    EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * pose.screen.x, pose.screen.x * 0.3f, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f * pose.screen.y, pose.screen.y * 0.6f, 1e-2f);
    // The projection leaves the view depth in w, here the 12 chosen above.
    EXPECT_NEAR(clip.w, 12.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTrip,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, 60.0f, {1080, 1920}},
                                           Pose{{0, 11, -8}, {52, 0, 0}, 50.0f, {1080, 1920}},
                                           Pose{{4, 16, -13}, {50, -30, 10}, 100.0f, {540, 960}},
                                           Pose{{-3, 2, 9}, {-20, 170, 0}, 20.0f, {1920, 1080}}));

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera("first");
    Camera& second = MakeCamera("second");
    EXPECT_EQ(Camera::main(), &first);

    Camera& tagged = MakeCamera("tagged", "MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    // The form that takes an engine must agree with the one that takes none.
    EXPECT_EQ(Camera::MainOf(engine), &tagged);

    // From here each step removes the current answer in a different way: disabling the component,
    // deactivating its object, then destroying the object. The choice moves on each time until no
    // camera is left.
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    engine.scene().Destroy(second.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);

    // The tagged camera wins again even though an older untagged one is back as well.
    first.gameObject().SetActive(true);
    tagged.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &tagged);
}

TEST_F(CameraTest, AspectFollowsTheScreenSize) {
    Camera& camera = MakeCamera("cam");
    camera.fieldOfView = 90.0f;
    input.SetScreenSize(1000, 500);
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
    // At depth 1 with a 90 degree field of view the right edge is 2 units out.
    EXPECT_NEAR(camera.WorldToScreenPoint({2, 0, 1}).x, 1000.0f, 1e-3f);
    input.SetScreenSize(500, 1000);
    // The aspect is now 0.5, so at depth 1 the right edge is 0.5 units out. The camera was made
    // before either size was set, so the size cannot be fixed at creation.
    EXPECT_NEAR(camera.WorldToScreenPoint({0.5f, 0, 1}).x, 500.0f, 1e-3f);
}

}  // namespace
}  // namespace hex
