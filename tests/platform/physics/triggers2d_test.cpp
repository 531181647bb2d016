/*
 * Checks when 2D trigger colliders on a tilted, scaled canvas meet and which calls their objects
 * receive. Each test builds a canvas with boxes under it, runs frames and compares the logged
 * calls with an exact list. Every box carries a CallLog that writes to one shared list, and
 * reading that list through TakeCalls() or CallsOf() also uses it up, so each expectation covers
 * only what happened since the last read. Positions are in canvas units, which is where overlap is
 * decided.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"

namespace hex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds makers for canvases and boxes to the shared physics fixture, plus a filter for the call
// log.
class Canvas2DTest : public PhysicsTest {
protected:
    // A canvas tilted towards a camera and shrunk into the world, as a world-space
    // user interface is: its plane is not the world's x-y plane.
    GameObject& AddCanvas(const std::string& name) {
        GameObject& canvas = scene().CreateObject(name);
        canvas.transform().SetLocalPosition({3.0f, 7.0f, -2.0f});
        canvas.transform().SetLocalEulerAngles({50.0f, 20.0f, 0.0f});
        // At this scale a box of 100 units is only 0.4 wide in the world, so a size or tolerance
        // taken in world units would give different answers.
        canvas.transform().SetLocalScale(glm::vec3(0.004f));
        return canvas;
    }

    // Makes a trigger box under parent, with at in the parent's own coordinates. Items that move
    // are given a body and slots are not; the body is kinematic, so physics does not move it and
    // the tests alone decide where it is.
    GameObject& AddBox(const std::string& name, GameObject& parent, const glm::vec3& at,
                       glm::vec2 size, bool body) {
        GameObject& o = scene().CreateObject(name, &parent.transform());
        o.transform().SetLocalPosition(at);
        BoxCollider2D& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        box.isTrigger = true;
        if (body) o.AddComponent<Rigidbody2D>().isKinematic = true;
        o.AddComponent<CallLog>().calls = &calls;
        return o;
    }

    // The calls that `self` got, in order.
    std::vector<std::string> CallsOf(const std::string& self) {
        // Reads the whole log, so calls to other objects are dropped as well and cannot be asked
        // for afterwards.
        std::vector<std::string> out;
        for (const std::string& c : TakeCalls()) {
            // A match at position 0 means the entry starts with the name. The colon keeps slot
            // from also matching slotA.
            if (c.rfind(self + ":", 0) == 0) out.push_back(c);
        }
        return out;
    }
};

TEST_F(Canvas2DTest, ItemMeetsSlotsInTheCanvasPlaneWithStayAndExit) {
    GameObject& canvas = AddCanvas("canvas");
    // Slot A covers -50 to 50 in x and slot B 250 to 350, so an item 80 wide cannot touch both at
    // once.
    AddBox("slotA", canvas, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f}, false);
    AddBox("slotB", canvas, {300.0f, 0.0f, 0.0f}, {100.0f, 100.0f}, false);
    // The item hangs under a holder and sits in front of the canvas (z): only its
    // x and y in the canvas count.
    GameObject& holder = scene().CreateObject("holder", &canvas.transform());
    holder.transform().SetLocalPosition({-50.0f, 20.0f, 0.0f});
    GameObject& item = AddBox("item", holder, {1000.0f, 0.0f, -40.0f}, {80.0f, 80.0f}, true);
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());

    item.transform().SetLocalPosition({110.0f, -40.0f, -40.0f});  // (60, -20) on the canvas
    Frame();
    // Enter and the first stay come in the same frame; later frames bring the stay alone.
    EXPECT_THAT(CallsOf("item"), ElementsAre("item:Enter2D:slotA", "item:Stay2D:slotA"));
    Frame();
    EXPECT_THAT(CallsOf("item"), ElementsAre("item:Stay2D:slotA"));

    // Over to slot B in one step: the old pair's exit comes before the new stay.
    item.transform().SetLocalPosition({330.0f, -20.0f, -40.0f});
    // The holder's offset puts the item at (330 - 50, -20 + 20) = (280, 0), so it covers 240 to
    // 320 in x and lies over slot B.
    Frame();
    EXPECT_THAT(CallsOf("item"),
                ElementsAre("item:Exit2D:slotA", "item:Enter2D:slotB", "item:Stay2D:slotB"));

    item.transform().SetLocalPosition({1000.0f, 0.0f, -40.0f});
    Frame();
    // The frame in which a pair parts brings the exit without another stay, and the one after it
    // brings nothing.
    EXPECT_THAT(CallsOf("item"), ElementsAre("item:Exit2D:slotB"));
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

// The slot has no body of its own, yet it is told about the item as well. The item covers 40 to 80
// on both axes, so they share a corner of 10 by 10.
TEST_F(Canvas2DTest, SlotGetsTheCallsToo) {
    GameObject& canvas = AddCanvas("canvas");
    AddBox("slot", canvas, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f}, false);
    AddBox("item", canvas, {60.0f, 60.0f, 0.0f}, {40.0f, 40.0f}, true);
    Frame();
    EXPECT_THAT(CallsOf("slot"), ElementsAre("slot:Enter2D:item", "slot:Stay2D:item"));
}

// The log is checked whole, so the three boxes with bodies must not meet one another either: edge
// ends at y = 40 below corner, and corner and apart share only the point (50, 150).
TEST_F(Canvas2DTest, RectanglesThatOnlyTouchOrMissDoNotMeet) {
    GameObject& canvas = AddCanvas("canvas");
    AddBox("slot", canvas, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f}, false);
    AddBox("edge", canvas, {90.0f, 0.0f, 0.0f}, {80.0f, 80.0f}, true);         // shares x = 50
    AddBox("corner", canvas, {100.0f, 100.0f, 0.0f}, {100.0f, 100.0f}, true);  // shares (50, 50)
    AddBox("apart", canvas, {0.0f, 200.0f, 0.0f}, {100.0f, 100.0f}, true);
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

// Both canvases have the same transform, so the two boxes coincide in the world and only their
// canvases keep them apart.
TEST_F(Canvas2DTest, CollidersOfDifferentCanvasesNeverMeet) {
    GameObject& one = AddCanvas("one");
    GameObject& two = AddCanvas("two");
    AddBox("slot", one, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f}, false);
    AddBox("item", two, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f}, true);
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(Canvas2DTest, MovingTheCanvasKeepsPairsAndTurnedItemsMeetByTheirCorners) {
    GameObject& canvas = AddCanvas("canvas");
    AddBox("slot", canvas, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f}, false);
    GameObject& item = AddBox("item", canvas, {110.0f, 0.0f, 0.0f}, {100.0f, 100.0f}, true);
    Frame();
    EXPECT_THAT(TakeCalls(), IsEmpty());
    // Turned by 45 degrees its corner reaches 110 - 70.7 = 39.3 < 50.
    item.transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    Frame();
    EXPECT_THAT(CallsOf("item"), ElementsAre("item:Enter2D:slot", "item:Stay2D:slot"));
    // Turning the canvas and growing it from 0.004 to 2 leaves both boxes where they were on it.
    // The pair therefore goes on with a stay, and no exit or second enter may appear.
    canvas.transform().SetLocalEulerAngles({10.0f, 80.0f, 30.0f});
    canvas.transform().SetLocalScale(glm::vec3(2.0f));
    Frame();
    EXPECT_THAT(CallsOf("item"), ElementsAre("item:Stay2D:slot"));
}

}  // namespace
}  // namespace hex::testing
