/*
 * Checks how the physics service pairs trigger colliders and which Enter, Stay and Exit calls it
 * raises, by stepping small scenes and comparing text logs. A CallLog component appends lines such
 * as "detector:Enter:tile" (receiver, event, other object) to a shared vector. A test changes
 * transforms, bodies or active states, runs a step and reads the log, so a change must come before
 * the step that is to see it. ActOnEnter changes the scene from within a call, and
 * BreathingFieldCalls plays one long scene with and without a distant body to compare two search
 * paths.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "physics_fixture.h"

namespace hex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Names of the objects `self` was told had entered it, in call order.
std::vector<std::string> EnteredBy(const std::vector<std::string>& calls, const std::string& self) {
    std::vector<std::string> out;
    const std::string prefix = self + ":Enter:";
    for (const std::string& c : calls) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: for self "detector", "detector:Enter:t0" gives "t0" and "t0:Enter:detector" is
        // passed over.
        if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
    }
    return out;
}

struct GrowCase {
    const char* name;
    int steps;  // the detector reaches its full size in this many physics steps
};

class GrowingDetectorTest : public PhysicsTest, public ::testing::WithParamInterface<GrowCase> {};

// With 40 steps the scale grows by 0.11 a step and tiles come in gradually. With 1 step it jumps
// from 0.2 to 4.6 before the first step runs, so nearest first must also hold among tiles found in
// the same step.
TEST_P(GrowingDetectorTest, ReportsEveryTileInReachOnceNearestFirst) {
    const std::vector<glm::vec3> centres = AddField(11, 11);
    // Tile r5c5, at mid height of the prisms.
    const glm::vec3 at(kTileSpacing * 5.5f, 0.5f, kTileSpacing * std::sqrt(3.0f) * 0.5f * 5);
    std::map<std::string, float> distance;
    for (int i = 0; i < static_cast<int>(centres.size()); ++i) {
        const std::string name = "r" + std::to_string(i / 11) + "c" + std::to_string(i % 11);
        distance[name] = glm::length(glm::vec2(centres[i].x - at.x, centres[i].z - at.z));
    }
    // Full radius 2.3: a tile whose centre is nearer than 2.3 + apothem is reached;
    // one farther than 2.3 + circumradius is not; no tile lies in between.
    const float fullScale = 4.6f;
    GameObject& detector = AddDetector(at, 0.2f);
    const int steps = GetParam().steps;
    for (int i = 1; i <= steps; ++i) {
        // The scale is a diameter: 4.6 gives the radius 2.3 used above. At i == steps the fraction
        // is 1, so both cases end at the same size.
        detector.transform().SetLocalScale(glm::vec3(0.2f + (fullScale - 0.2f) * i / steps));
        Frame();
    }
    // One more step at full size, in which a tile met again would add a second Enter.
    Frame();

    const std::vector<std::string> entered = EnteredBy(calls, "detector");
    std::set<std::string> expected;
    for (const auto& [name, d] : distance) {
        // For circumradius 1 the threshold lies between 2.3 + 0.866 = 3.166 and 2.3 + 1 = 3.3.
        if (d < 3.2f) expected.insert(name);
    }
    EXPECT_EQ(std::set<std::string>(entered.begin(), entered.end()), expected);
    // The set drops duplicates, so only the length of the list can show one.
    EXPECT_EQ(entered.size(), expected.size()) << "a tile was reported twice";
    // The tile under the detector, six neighbours one spacing away and six more at sqrt(3)
    // spacings: 1 + 6 + 6 = 13.
    ASSERT_EQ(expected.size(), 13u);
    for (size_t i = 1; i < entered.size(); ++i) {
        // Tiles of one ring are equally far but for rounding, so the margin lets them come in any
        // order.
        EXPECT_LE(distance[entered[i - 1]], distance[entered[i]] + 1e-4f)
            << entered[i - 1] << " was reported before the nearer " << entered[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Growth, GrowingDetectorTest,
                         ::testing::Values(GrowCase{"Tweened", 40}, GrowCase{"AtOnce", 1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PhysicsTest, PairReportsEnterStayEveryStepAndExitToBothSides) {
    GameObject& tile = AddTile("tile", 0.0f, 0.0f);
    tile.AddComponent<CallLog>().calls = &calls;
    GameObject& detector = AddDetector({10.0f, 0.5f, 0.0f}, 1.0f);
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());

    detector.transform().SetLocalPosition({0.5f, 0.5f, 0.0f});
    Frame();
    // ElementsAre also checks order: the tile's side is told before the detector's, and both
    // Enters precede the Stays. The first Stay belongs to the same step as Enter, not to the one
    // after.
    EXPECT_THAT(TakeCalls(), ElementsAre("tile:Enter:detector", "detector:Enter:tile",
                                         "tile:Stay:detector", "detector:Stay:tile"));
    Frame();
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("tile:Stay:detector", "detector:Stay:tile",
                                         "tile:Stay:detector", "detector:Stay:tile"));

    detector.transform().SetLocalPosition({10.0f, 0.5f, 0.0f});
    Frame();
    // The step that ends a pair raises Exit in place of Stay. The pair is then dropped, so the
    // next step is silent.
    EXPECT_THAT(TakeCalls(), ElementsAre("tile:Exit:detector", "detector:Exit:tile"));
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_EQ(physics.pairCount(), 0u);
}

// A pair needs a body on at least one side and a trigger on at least one side, and these may be
// opposite sides. `reports` says whether such a setup should raise calls.
struct PairingCase {
    const char* name;
    bool tileBody, tileTrigger, detectorBody, detectorTrigger;
    bool reports;
};

class PairingTest : public PhysicsTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(PairingTest, NeedsABodyOnOneSideAndATriggerOnOne) {
    const PairingCase& c = GetParam();
    GameObject& tile = AddTile("tile", 0.0f, 0.0f);
    // AddTile makes the tile with a body, so the cases without one take it away before the first
    // step.
    if (!c.tileBody) scene().DestroyComponent(*tile.GetComponent<Rigidbody>());
    tile.GetComponent<HexPrismCollider>()->isTrigger = c.tileTrigger;
    GameObject& detector = AddDetector({0.0f, 0.5f, 0.0f}, 1.0f, c.detectorBody);
    detector.GetComponent<SphereCollider>()->isTrigger = c.detectorTrigger;
    Frame();
    Frame();
    EXPECT_EQ(!TakeCalls().empty(), c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, PairingTest,
    ::testing::Values(PairingCase{"NoBody", false, true, false, true, false},
                      PairingCase{"BodyOnTile", true, true, false, true, true},
                      PairingCase{"BodyOnDetector", false, true, true, true, true},
                      PairingCase{"BodiesNoTrigger", true, false, true, false, false},
                      PairingCase{"TriggerOnlyOnTheOtherSide", true, false, false, true, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Losing the body breaks the pairing rule while both colliders stay in the world, so the pair ends
// with Exit. A collider that is itself disabled or destroyed leaves without one, as
// LeaveInsideCallTest checks.
TEST_F(PhysicsTest, BodyRemovedWhileOverlappingEndsThePairWithExit) {
    GameObject& tile = AddTile("tile", 0.0f, 0.0f);
    AddDetector({0.0f, 0.5f, 0.0f}, 1.0f);
    Frame();
    EXPECT_THAT(EnteredBy(TakeCalls(), "detector"), ElementsAre("tile"));
    // The detector has no body of its own, so this was the only one in the pair.
    tile.GetComponent<Rigidbody>()->SetEnabled(false);
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("detector:Exit:tile"));
}

// Neighbours 1.732 apart overlap by about 0.00005, since sqrt(3) is about 1.73205. Such a sliver
// must not count as contact, or a resting map would hold pairs between its neighbours and raise
// calls for them.
TEST_F(PhysicsTest, TilesLaidEdgeToEdgeDoNotPair) {
    // The map's authored spacing is a hair under the exact sqrt(3).
    AddField(20, 20, 1.732f);
    Frame();
    EXPECT_EQ(physics.pairCount(), 0u);
    // All 20 x 20 tiles are known to the service, so the zero above does not come from an empty
    // world.
    EXPECT_EQ(physics.colliderCount(), 400u);
}

// The two parts have no Rigidbody and belong to the one on their parent. They share one spot with
// `loose`, so all three overlap, and only the shared body keeps left and right from meeting.
TEST_F(PhysicsTest, CollidersOfOneBodyNeverPairWithEachOther) {
    GameObject& body = scene().CreateObject("body");
    body.AddComponent<Rigidbody>().isKinematic = true;
    for (const char* name : {"left", "right"}) {
        GameObject& part = scene().CreateObject(name, &body.transform());
        part.AddComponent<SphereCollider>().isTrigger = true;
        part.AddComponent<CallLog>().calls = &calls;
    }
    GameObject& loose = scene().CreateObject("loose");
    loose.AddComponent<SphereCollider>().isTrigger = true;
    Frame();
    EXPECT_THAT(EnteredBy(calls, "left"), ElementsAre("loose"));
    EXPECT_THAT(EnteredBy(calls, "right"), ElementsAre("loose"));
}

// Does to the other object what `action` names, inside the enter call.
class ActOnEnter : public Component {
public:
    enum class Action { Destroy, Deactivate, DisableCollider, DestroySelf, Spawn };
    Action action = Action::Destroy;

    // Runs while the physics step is still handing out calls, so each action changes the colliders
    // or their states in the middle of that work.
    void OnTriggerEnter(Collider& other) override {
        switch (action) {
            case Action::Destroy:
                scene().Destroy(other.gameObject());
                break;
            case Action::Deactivate:
                other.gameObject().SetActive(false);
                break;
            case Action::DisableCollider:
                other.SetEnabled(false);
                break;
            case Action::DestroySelf:
                scene().Destroy(gameObject());
                break;
            case Action::Spawn: {
                // Without the flag, the Enter for the spawned object one step later would spawn
                // another at the same place, and so on.
                if (spawned) break;
                spawned = true;
                GameObject& o = scene().CreateObject("spawned");
                o.transform().SetLocalPosition(transform().position());
                o.AddComponent<Rigidbody>();
                o.AddComponent<SphereCollider>().isTrigger = true;
                break;
            }
        }
    }
    bool spawned = false;
};

struct LeaveCase {
    const char* name;
    ActOnEnter::Action action;
    bool comesBack;  // the tile can be switched on again afterwards
};

class LeaveInsideCallTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

// Scale 6 reaches 3 units, so the tiles at the detector's centre and one spacing to either side
// are all met in the first step. A tile's own Enter is raised before the detector's, so it is
// logged before the action takes the tile away.
TEST_P(LeaveInsideCallTest, ColliderThatLeavesInsideEnterRaisesNoExitAndNoStay) {
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 3; ++i) {
        tiles.push_back(&AddTile("t" + std::to_string(i), kTileSpacing * i, 0.0f));
        tiles.back()->AddComponent<CallLog>().calls = &calls;
    }
    GameObject& detector = AddDetector({kTileSpacing, 0.5f, 0.0f}, 6.0f);
    detector.AddComponent<ActOnEnter>().action = GetParam().action;
    Frame();
    Frame();
    // Each tile is met once and then is gone: no stays, no exits, on either side.
    EXPECT_THAT(TakeCalls(), UnorderedElementsAre("t0:Enter:detector", "detector:Enter:t0",
                                                  "t1:Enter:detector", "detector:Enter:t1",
                                                  "t2:Enter:detector", "detector:Enter:t2"));
    EXPECT_EQ(physics.pairCount(), 0u);
    // A destroyed tile must not be reached through `tiles` any more, so that case ends here.
    if (!GetParam().comesBack) return;
    // The case decides which switch was turned off, so both are set. The tile then gets a new
    // Enter, because its earlier pair went with it.
    tiles[1]->SetActive(true);
    tiles[1]->GetComponent<HexPrismCollider>()->SetEnabled(true);
    Frame();
    EXPECT_THAT(EnteredBy(TakeCalls(), "detector"), ElementsAre("t1"));
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, LeaveInsideCallTest,
    ::testing::Values(LeaveCase{"Destroyed", ActOnEnter::Action::Destroy, false},
                      LeaveCase{"Deactivated", ActOnEnter::Action::Deactivate, true},
                      LeaveCase{"ColliderDisabled", ActOnEnter::Action::DisableCollider, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Scale 12 reaches 6 units, so all three tiles overlap in the first step, and t0 comes first as
// the nearest. Once the detector is destroyed in that call, it gets neither the Enters for t1 and
// t2 nor a Stay for t0.
TEST_F(PhysicsTest, DetectorDestroyedInItsFirstEnterGetsNoMoreCalls) {
    for (int i = 0; i < 3; ++i) AddTile("t" + std::to_string(i), kTileSpacing * i, 0.0f);
    GameObject& detector = AddDetector({0.0f, 0.5f, 0.0f}, 12.0f);
    detector.AddComponent<ActOnEnter>().action = ActOnEnter::Action::DestroySelf;
    Frame();
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("detector:Enter:t0"));
    EXPECT_EQ(physics.pairCount(), 0u);
    EXPECT_EQ(physics.colliderCount(), 3u);
}

// The spawned sphere overlaps the detector at once, but a collider added during a step waits for
// the next one: the first log has only the tile's Enter, the second only the new object's.
TEST_F(PhysicsTest, ColliderSpawnedInsideACallIsMetInTheNextStep) {
    AddTile("tile", 0.0f, 0.0f);
    GameObject& detector = AddDetector({0.0f, 0.5f, 0.0f}, 1.0f);
    detector.AddComponent<ActOnEnter>().action = ActOnEnter::Action::Spawn;
    Frame();
    EXPECT_THAT(EnteredBy(TakeCalls(), "detector"), ElementsAre("tile"));
    Frame();
    EXPECT_THAT(EnteredBy(TakeCalls(), "detector"), ElementsAre("spawned"));
}

TEST_F(PhysicsTest, DeactivatedParentTakesItsCollidersOutWithoutExit) {
    GameObject& holder = scene().CreateObject("holder");
    GameObject& tile = AddTile("tile", 0.0f, 0.0f);
    tile.transform().SetParent(&holder.transform());
    AddDetector({0.0f, 0.5f, 0.0f}, 1.0f);
    Frame();
    // Drops the Enter and Stay of the first step, so the next check sees only what the
    // deactivation raises.
    TakeCalls();
    holder.SetActive(false);
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());
    // The pair was forgotten without an Exit, so coming back counts as a new meeting and gives
    // Enter again.
    holder.SetActive(true);
    Frame();
    EXPECT_THAT(EnteredBy(TakeCalls(), "detector"), ElementsAre("tile"));
}

TEST_F(PhysicsTest, ParentMoveCarriesChildColliders) {
    GameObject& holder = scene().CreateObject("holder");
    GameObject& tile = AddTile("tile", 0.0f, 0.0f);
    tile.transform().SetParent(&holder.transform());
    AddDetector({20.0f, 0.5f, 0.0f}, 1.0f);
    Frame();
    // Only the holder moves. The tile's local position stays the same, so its collider must be
    // placed anew from the parent's transform.
    holder.transform().SetLocalPosition({20.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_THAT(EnteredBy(TakeCalls(), "detector"), ElementsAre("tile"));
    // Both the parent's scale and its position reach the tile: it is now a tenth of its size at x
    // = 23, clear of the detector's edge at 20.5.
    holder.transform().SetLocalScale(glm::vec3(0.1f));
    holder.transform().SetLocalPosition({23.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("detector:Exit:tile"));
}

TEST_F(PhysicsTest, DetectorCopiedFromATemplateMeetsTheTilesWhereItIsPlaced) {
    AddField(5, 5);
    GameObject& prefab = scene().CreateTemplate("detector");
    prefab.AddComponent<SphereCollider>().isTrigger = true;
    prefab.AddComponent<CallLog>().calls = &calls;
    // The template must take no part in physics, though it has a collider and a log.
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());
    // Over the corner tile r0c0, scaled at once to reach just past its neighbours' sides.
    GameObject& copy = scene().Instantiate(prefab, {0.0f, 0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
    // Set before the first step, so the copy is never searched at its template size. Its radius is
    // now 1, past the tile's side at 0.866, and it touches the two neighbours a corner tile has
    // here.
    copy.transform().SetLocalScale(glm::vec3(2.0f));
    Frame();
    EXPECT_THAT(EnteredBy(TakeCalls(), "detector"), UnorderedElementsAre("r0c0", "r0c1", "r1c0"));
}

// The calls of a field of bodiless tiles that breathe every frame, met by a
// growing detector with a body that comes, moves and loses its body; a far-off
// collider has a body in the full run and none in the other. While no collider
// in the grid has a body, the moved tiles skip the contact search. Counts in
// `wrongPairs` the frames' tiles whose pair with the detector is open (entered,
// not left) when their shapes do not overlap, or the other way round.
std::vector<std::string> BreathingFieldCalls(bool farBodied, int* wrongPairs) {
    // Declared before the engine and so destroyed after it, because the CallLog components hold
    // pointers to it.
    std::vector<std::string> calls;
    std::set<std::string> open;
    std::vector<const HexPrismCollider*> prisms;
    Engine engine;
    engine.Install<Physics>(engine);
    Scene& scene = engine.scene();
    std::vector<GameObject*> hexagons;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const std::string name = "r" + std::to_string(r) + "c" + std::to_string(c);
            GameObject& hexagon = scene.CreateObject(name);
            hexagon.transform().SetLocalPosition(
                {kTileSpacing * (c + 0.5f * (r & 1)), 0.0f, kTileSpacing * 0.866f * r});
            // The collider sits on a child while the parent is scaled, so each change must reach
            // it through the parent. Neither object has a body.
            GameObject& prism = scene.CreateObject(name, &hexagon.transform());
            auto& collider = prism.AddComponent<HexPrismCollider>();
            collider.circumradius = kTileRadius;
            collider.isTrigger = true;
            prism.AddComponent<CallLog>().calls = &calls;
            hexagons.push_back(&hexagon);
            prisms.push_back(&collider);
        }
    }
    GameObject& far = scene.CreateObject("far");
    // Too far away to meet anything, so its body decides only whether the grid holds a body at
    // all.
    far.transform().SetLocalPosition({500.0f, 0.0f, 500.0f});
    far.AddComponent<SphereCollider>().isTrigger = true;
    if (farBodied) far.AddComponent<Rigidbody>().isKinematic = true;
    GameObject* detector = nullptr;
    for (int frame = 0; frame < 64; ++frame) {
        for (size_t i = 0; i < hexagons.size(); ++i) {
            // The scale swings between 0.7 and 1.3. The tile index shifts the phase, so tiles
            // cross the detector's edge in different frames.
            const float breath =
                1.0f + 0.3f * std::sin(0.4f * static_cast<float>(frame) + static_cast<float>(i));
            hexagons[i]->transform().SetLocalScale(glm::vec3(breath, 1.0f, breath));
        }
        if (frame == 8) {
            // Placed in the same step as the tiles that moved before it came.
            detector = &scene.CreateObject("detector");
            detector->transform().SetLocalPosition({4.0f, 0.5f, 4.0f});
            detector->AddComponent<SphereCollider>().isTrigger = true;
            detector->AddComponent<Rigidbody>().isKinematic = true;
            detector->AddComponent<CallLog>().calls = &calls;
        }
        // It grows and moves up to frame 14, and then the breathing tiles come and go alone.
        if (detector && frame > 8 && frame <= 14) {
            // Over frames 9 to 14 the scale goes from 1.2 to 2.2 and x from 4.45 to 4.7, so
            // detector and tiles change in the same steps.
            detector->transform().SetLocalScale(
                glm::vec3(1.0f + 0.2f * static_cast<float>(frame - 8)));
            detector->transform().SetLocalPosition(
                {4.0f + 0.05f * static_cast<float>(frame), 0.5f, 4.0f});
        }
        // For frames 50 to 55 the detector's body is off: open pairs must end at 50, and tiles
        // that overlap at 56 must be entered again.
        if (frame == 50) detector->GetComponent<Rigidbody>()->SetEnabled(false);
        if (frame == 56) detector->GetComponent<Rigidbody>()->SetEnabled(true);
        const size_t before = calls.size();
        engine.Step(engine.time().fixedDeltaTime);
        for (size_t i = before; i < calls.size(); ++i) {
            const std::string& c = calls[i];
            // 15 and 14 are the lengths of the two prefixes, so the tile's name is left.
            if (c.rfind("detector:Enter:", 0) == 0) open.insert(c.substr(15));
            if (c.rfind("detector:Exit:", 0) == 0) open.erase(c.substr(14));
        }
        for (const HexPrismCollider* prism : prisms) {
            // Works out the expected state from the shapes alone, without the service's pairs.
            // With no detector, or with its body off, no pair may be open.
            const bool overlap =
                detector && detector->GetComponent<Rigidbody>()->enabled() &&
                ShapesOverlap(prism->worldShape(),
                              detector->GetComponent<SphereCollider>()->worldShape());
            // Adds to the caller's count without resetting it, so the caller must start it at 0.
            if (overlap != (open.count(prism->gameObject().name) == 1)) ++*wrongPairs;
        }
        // Ties calls to their frame: without the marker, two logs could compare equal although a
        // call came a step earlier in one of them.
        calls.push_back("frame " + std::to_string(frame));
    }
    return calls;
}

TEST(QuietMovers, GetTheCallsOfTheFullContactSearch) {
    int wrongQuiet = 0, wrongFull = 0;
    const std::vector<std::string> quiet = BreathingFieldCalls(false, &wrongQuiet);
    EXPECT_EQ(quiet, BreathingFieldCalls(true, &wrongFull));
    EXPECT_EQ(wrongQuiet, 0);
    EXPECT_EQ(wrongFull, 0);
    // Lines of both sides count, so one meeting adds two: more than 20 Enter lines means more than
    // 10 meetings. These floors keep two nearly empty logs from passing as equal.
    auto count = [&quiet](const std::string& call) {
        return std::count_if(quiet.begin(), quiet.end(), [&call](const std::string& c) {
            return c.find(":" + call + ":") != std::string::npos;
        });
    };
    // The detector met many tiles, stayed with them, and left them when its body went.
    EXPECT_GT(count("Enter"), 20);
    EXPECT_GT(count("Stay"), 200);
    EXPECT_GT(count("Exit"), 10);
}

// Tiles leave after some of their pairs ended by exits: a tile whose pairs all
// ended and one that still has a pair. Their pairs are gone with them, so the
// new tiles that take their slots meet the same detectors anew.
TEST_F(PhysicsTest, TilesLeavingAfterExitsLeaveNoPairForTheTilesInTheirSlots) {
    GameObject& a = AddTile("a", 0.0f, 0.0f);
    GameObject& b = AddTile("b", kTileSpacing, 0.0f);
    // With a spacing near 1.732, d1 sits at x = 0.866 on the edge shared by a and b. d2 sits at
    // about 2.03 with radius 0.5, so it begins at 1.53 and misses a.
    GameObject& d1 = AddDetector({kTileSpacing / 2, 0.5f, 0.0f}, 1.0f);  // over a and b
    d1.name = "d1";
    GameObject& d2 = AddDetector({kTileSpacing + 0.3f, 0.5f, 0.0f}, 1.0f);  // over b
    d2.name = "d2";
    Frame();
    EXPECT_THAT(TakeCalls(), UnorderedElementsAre("d1:Enter:a", "d1:Enter:b", "d2:Enter:b",
                                                  "d1:Stay:a", "d1:Stay:b", "d2:Stay:b"));
    d1.transform().SetLocalPosition({-3.0f, 0.5f, 0.0f});
    Frame();
    EXPECT_THAT(TakeCalls(), UnorderedElementsAre("d1:Exit:a", "d1:Exit:b", "d2:Stay:b"));
    scene().Destroy(&a);  // no pair left
    scene().Destroy(&b);  // still paired with d2
    // Read before any further step: the pairs must go at the moment of destruction.
    EXPECT_EQ(physics.pairCount(), 0u);
    // The last slot freed is taken first: e takes b's, c takes a's.
    AddTile("e", kTileSpacing + 0.3f, 0.0f);
    AddTile("c", -3.0f, 0.0f);
    // e lies under d2 and c under d1. A pair left behind for an old slot would make the new tile
    // look already met, and no Enter would come.
    Frame();
    const std::vector<std::string> frame = TakeCalls();
    EXPECT_THAT(EnteredBy(frame, "d1"), ElementsAre("c"));
    EXPECT_THAT(EnteredBy(frame, "d2"), ElementsAre("e"));
    EXPECT_EQ(physics.pairCount(), 2u);
    EXPECT_EQ(physics.colliderCount(), 4u);
}

// The components exist before the engine has a physics service, so Install must take in colliders
// that are already enabled. Only the detector has a log, hence no lines from the tile's side.
TEST(PhysicsInstall, CollidersEnabledBeforeTheServiceJoinIt) {
    Engine engine;
    std::vector<std::string> calls;
    GameObject& tile = engine.scene().CreateObject("tile");
    tile.AddComponent<Rigidbody>();
    tile.AddComponent<HexPrismCollider>().isTrigger = true;
    GameObject& detector = engine.scene().CreateObject("detector");
    detector.AddComponent<SphereCollider>().isTrigger = true;
    detector.AddComponent<CallLog>().calls = &calls;
    Physics& physics = engine.Install<Physics>(engine);
    engine.Step(engine.time().fixedDeltaTime);
    EXPECT_THAT(calls, ElementsAre("detector:Enter:tile", "detector:Stay:tile"));
    EXPECT_EQ(physics.colliderCount(), 2u);
}

}  // namespace
}  // namespace hex::testing
