/*
 * Casts rays into small scenes and fields of hexagon tiles and checks which collider is met, at
 * what distance and on which layers. The tests build their scenes with the fixture's helpers, then
 * compare the answers of Raycast and RaycastAll with numbers worked out from the layout, or with
 * RayShape run on every collider in turn. Several tests move, destroy or disable colliders and
 * cast again with no Frame between. A Frame added there would hide whether rays see the change at
 * once, so the order of calls is part of what is tested.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace hex::testing {
namespace {

// Half the square root of 3 times a circumradius of 1, so it has to change together with
// kTileRadius.
constexpr float kApothem = 0.8660254f;  // centre to side of the field's tiles

struct MaskCase {
    const char* name;
    uint32_t mask;
    float maxDistance;
    const char* expected;  // null: no hit
    float distance;
};

// PhysicsTest is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LayerMaskTest : public PhysicsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(LayerMaskTest, NearestHitOnAnUnmaskedLayer) {
    // Three tiles on the ray's line, on layers 3, 0 and 7 from near to far.
    const int layers[3] = {3, 0, 7};
    for (int i = 0; i < 3; ++i) {
        AddTile("t" + std::to_string(i), 4.0f * i, 0.0f).layer = layers[i];
    }
    const MaskCase& c = GetParam();
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must still come out in world units, so t0
    // is met at 5 - 0.866 = 4.134 and not at half of that.
    const bool found =
        physics.Raycast({-5.0f, 0.5f, 0.0f}, {2.0f, 0.0f, 0.0f}, c.maxDistance, c.mask, &hit);
    ASSERT_EQ(found, c.expected != nullptr);
    // Without a hit there is no collider to read, and c.expected is null here.
    if (!found) return;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.x, -5.0f + c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
}

// The near side of t0 lies 4.134 from the origin, so the limits 4.0 and 4.2 fall just short of it
// and just past it.
INSTANTIATE_TEST_SUITE_P(
    Masks, LayerMaskTest,
    ::testing::Values(MaskCase{"All", kAllLayers, INFINITY, "t0", 5.0f - kApothem},
                      MaskCase{"IgnoreNearLayer", ~(1u << 3), INFINITY, "t1", 9.0f - kApothem},
                      MaskCase{"OnlyFarLayer", 1u << 7, INFINITY, "t2", 13.0f - kApothem},
                      MaskCase{"NoLayer", 0u, INFINITY, nullptr, 0.0f},
                      MaskCase{"ShortOfTheFirst", kAllLayers, 4.0f, nullptr, 0.0f},
                      MaskCase{"JustReachesTheFirst", kAllLayers, 4.2f, "t0", 5.0f - kApothem}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PhysicsTest, RaycastAllIsSortedAndSkipsTheColliderTheRayStartsIn) {
    // Made from far to near: t0 stands at x = 12 and t3 at x = 0. The order of creation is thus
    // the reverse of the expected one, and only sorting by distance can give t2, t1, t0.
    for (int i = 0; i < 4; ++i) AddTile("t" + std::to_string(i), 4.0f * (3 - i), 0.0f);
    // Starts inside t3 (at x = 0).
    const std::vector<RaycastHit> hits =
        physics.RaycastAll({0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, INFINITY, kAllLayers);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "t2");
    EXPECT_EQ(hits[1].collider->gameObject().name, "t1");
    EXPECT_EQ(hits[2].collider->gameObject().name, "t0");
    EXPECT_NEAR(hits[2].distance, 12.0f - kApothem, 1e-4f);
}

TEST_F(PhysicsTest, RayMeetsAColliderWhereItWasMovedOrScaledAtOnce) {
    AddField(30, 30);
    // The field covers x from about -1 to 52, so x = -20 and x = 200 are clear of it and a ray
    // there can meet only this tile.
    GameObject& tile = AddTile("moved", -20.0f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(
        physics.Raycast({-20.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "moved");
    tile.transform().SetLocalPosition({200.0f, 0.0f, 0.0f});
    EXPECT_FALSE(
        physics.Raycast({-20.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, kAllLayers, &hit));
    ASSERT_TRUE(
        physics.Raycast({200.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "moved");
    // The tile's top is at y = 1, so the ray from y = 5 travels 4. Scaled by 3 in y, the top rises
    // to 3 and the ray below travels 2.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    tile.transform().SetLocalScale({1.0f, 3.0f, 1.0f});
    ASSERT_TRUE(
        physics.Raycast({200.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, kAllLayers, &hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
    tile.transform().SetLocalPosition({-200.0f, 0.0f, 0.0f});
    EXPECT_FALSE(
        physics.Raycast({200.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, kAllLayers, &hit));
}

TEST_F(PhysicsTest, RaycastMatchesTestingEveryColliderOverAField) {
    AddField(40, 40);
    std::vector<Collider*> colliders;
    for (GameObject* root : scene().roots()) colliders.push_back(root->GetComponent<Collider>());
    // Some tiles higher than others, some turned, so rays meet sides and caps.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Every third tile rises by up to 2 and turns by up to 60 degrees, after which a hexagon looks
    // the same again.
    for (size_t i = 0; i < colliders.size(); i += 3) {
        Transform& t = colliders[i]->transform();
        t.SetLocalPosition(t.localPosition() + glm::vec3(0.0f, unit(random) * 2.0f, 0.0f));
        t.SetLocalEulerAngles({0.0f, unit(random) * 60.0f, 0.0f});
    }
    for (int ray = 0; ray < 400; ++ray) {
        // From camera-like heights and from the side, at every slope.
        const glm::vec3 origin(unit(random) * 80.0f - 5.0f, unit(random) * 12.0f,
                               unit(random) * 70.0f - 5.0f);
        // Odd rays may slope steeply and even ones stay nearly level, crossing many tiles; none
        // points upwards.
        glm::vec3 dir(unit(random) - 0.5f, -unit(random) * (ray % 2 ? 1.0f : 0.05f),
                      unit(random) - 0.5f);
        dir = glm::normalize(dir);
        const float maxDistance = ray % 5 == 0 ? 8.0f : INFINITY;
        float best = INFINITY;
        Collider* nearest = nullptr;
        for (Collider* c : colliders) {
            float t;
            glm::vec3 n;
            // t is read only after RayShape has returned true, as a miss need not set it.
            if (RayShape(c->worldShape(), origin, dir, maxDistance, &t, &n) && t < best) {
                best = t;
                nearest = c;
            }
        }
        RaycastHit hit;
        const bool found = physics.Raycast(origin, dir, maxDistance, kAllLayers, &hit);
        ASSERT_EQ(found, nearest != nullptr) << "ray " << ray;
        // Only the distance is compared: tiles that share a side can be met equally far away, and
        // then either collider is a right answer.
        if (found) {
            EXPECT_NEAR(hit.distance, best, 1e-4f) << "ray " << ray;
        }
    }
}

TEST_F(PhysicsTest, OutOfRangeLayerIsLoggedAndNeverHit) {
    Log::SetEcho(false);
    Log::Clear();
    GameObject& tile = scene().CreateObject("odd");
    tile.layer = 40;
    tile.AddComponent<SphereCollider>();
    for (int i = 0; i < 2; ++i) {
        // The ray runs through the sphere's centre, so only the layer can keep it from being hit:
        // a 32-bit mask has bits for layers 0 to 31 and none for 40.
        EXPECT_FALSE(physics.Raycast({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, INFINITY, kAllLayers,
                                     nullptr));
        tile.transform().SetLocalPosition({0.0f, 0.0f, 0.1f * i});
    }
    // One line, however often it is placed.
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("odd"), std::string::npos);
    Log::Clear();
}

// Tiles destroyed in a frame are gone for rays at once, before the step that
// takes them out of the grid; tiles made in the same frame take their slots and
// are met where they stand.
TEST_F(PhysicsTest, RayPassesDestroyedTilesAndMeetsTheOnesMadeInTheirPlace) {
    // Centres come row by row, so index 3 * row + column: 4 is r1c1, 7 is r2c1 and 8 is r2c2.
    const std::vector<glm::vec3> centres = AddField(3, 3);
    Frame();
    // Gives the name of the tile under a point, or an empty string when the ray down to y = -5
    // meets nothing.
    auto tileBelow = [&](const glm::vec3& at) -> std::string {
        RaycastHit hit;
        if (!physics.Raycast(at + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f,
                             kAllLayers, &hit))
            return "";
        return hit.collider->gameObject().name;
    };
    for (const char* name : {"r0c0", "r1c1", "r2c1"}) scene().Destroy(scene().Find(name));
    EXPECT_EQ(tileBelow(centres[4]), "");
    EXPECT_EQ(tileBelow(centres[0]), "");
    EXPECT_EQ(tileBelow(centres[8]), "r2c2");
    // Again before any ray: the new tiles take the freed slots first.
    for (const char* name : {"r0c1", "r0c2"}) scene().Destroy(scene().Find(name));
    AddTile("new4", centres[4].x, centres[4].z);
    AddTile("new1", centres[1].x, centres[1].z);
    EXPECT_EQ(tileBelow(centres[4]), "new4");
    EXPECT_EQ(tileBelow(centres[1]), "new1");
    EXPECT_EQ(tileBelow(centres[2]), "");
    EXPECT_EQ(tileBelow(centres[7]), "");
    Frame();
    // Nine tiles, less three and two destroyed, plus two new ones.
    EXPECT_EQ(physics.colliderCount(), 6u);
    EXPECT_EQ(tileBelow(centres[4]), "new4");
    EXPECT_EQ(tileBelow(centres[0]), "");
}

// Colliders of one object leave from the middle, the front and the end of
// the object's list; the ones that stay keep following the object.
TEST_F(PhysicsTest, CollidersLeftOnAnObjectFollowItWhicheverOfItsCollidersLeft) {
    GameObject& multi = scene().CreateObject("multi");
    std::vector<SphereCollider*> parts;
    for (int i = 0; i < 3; ++i) {
        parts.push_back(&multi.AddComponent<SphereCollider>());
        // Centres 3 apart keep the spheres from overlapping, so each ray down can meet one part at
        // most.
        parts.back()->center = {3.0f * i, 0.0f, 0.0f};
    }
    // Which part the ray down at x = 3 * i meets where the object stands, in order.
    auto partsBelow = [&](float z) {
        std::vector<int> met;
        for (int i = 0; i < 3; ++i) {
            RaycastHit hit;
            if (!physics.Raycast({3.0f * i, 5.0f, z}, {0.0f, -1.0f, 0.0f}, 10.0f, kAllLayers, &hit))
                continue;
            // A collider that is none of the parts would give 3, which no step expects.
            met.push_back(static_cast<int>(std::find(parts.begin(), parts.end(), hit.collider) -
                                           parts.begin()));
        }
        return met;
    };
    struct Step {
        int disable;  // -1: none
        int enable;   // -1: none
        std::vector<int> expected;
    };
    // Parts 0, 1 and 2 joined in that order; the middle one leaves first.
    const std::vector<Step> steps = {
        {-1, -1, {0, 1, 2}}, {1, -1, {0, 2}}, {2, -1, {0}}, {-1, 1, {0, 1}}, {0, -1, {1}},
        {-1, 2, {1, 2}},     {1, -1, {2}},    {2, -1, {}},  {-1, 0, {0}},
    };
    float z = 0.0f;
    // Each step changes the parts first and moves the object after, so a part that left must not
    // follow and one that came back must. For example, step 3 enables part 1 beside part 0, and
    // step 4 then takes part 0 from the front.
    for (size_t s = 0; s < steps.size(); ++s) {
        if (steps[s].disable >= 0) parts[steps[s].disable]->SetEnabled(false);
        if (steps[s].enable >= 0) parts[steps[s].enable]->SetEnabled(true);
        const float from = z;
        z += 10.0f;
        multi.transform().SetLocalPosition({0.0f, 0.0f, z});
        // Every other step casts with no Frame after the move, so both ways are covered.
        if (s % 2 == 0) Frame();
        EXPECT_EQ(partsBelow(z), steps[s].expected) << "step " << s;
        // The place just left is 10 away in z, far more than a sphere's width, so a hit there
        // would mean a part stayed behind.
        EXPECT_THAT(partsBelow(from), ::testing::IsEmpty()) << "step " << s;
    }
}

}  // namespace
}  // namespace hex::testing
