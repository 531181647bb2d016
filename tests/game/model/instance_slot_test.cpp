/*
 * Pins down the two rules by which a component takes an InstanceSlot when it awakes: the newest
 * holder replaces the old one, or the first keeps the slot and later ones destroy themselves. The
 * slots are static and so outlast each test's engine. The tests therefore rely on a slot reading
 * as empty once its holder is destroyed, and do not clear slots by hand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {
namespace {

class Latest : public Component {
public:
    static inline InstanceSlot<Latest> instance;
    void Awake() override { instance.TakeLatest(*this); }
};

class Persistent : public Component {
public:
    static inline InstanceSlot<Persistent> instance;
    // Static because a destroyed copy can no longer be asked; the count tells how many there were.
    static inline int destroyed = 0;
    // Keeps the answer of ClaimFirst, so a test can see whether this component won the slot.
    bool took = false;
    void Awake() override { took = instance.ClaimFirst(*this); }
    void OnDestroy() override { ++destroyed; }
};

// A scene as a load builds it: one controller of each rule.
void BuildScene(Scene& scene) {
    scene.CreateObject("latest").AddComponent<Latest>();
    scene.CreateObject("persistent").AddComponent<Persistent>();
}

class InstanceSlotTest : public ::testing::Test {
protected:
    InstanceSlotTest() {
        engine = std::make_unique<Engine>();
        engine->RegisterScene("game", BuildScene);
        // The count carries over from earlier tests, whose scenes also held Persistent components.
        Persistent::destroyed = 0;
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(InstanceSlotTest, ASceneReloadHandsLatestSlotsOnAndKeepsTheFirstPersistentOne) {
    engine->LoadScene("game");
    // Held as a Ref and not a plain pointer, since it must be tested after the component is
    // destroyed.
    const Ref<Latest> firstLatest = Latest::instance.ref();
    Persistent* keeper = Persistent::instance.get();
    ASSERT_TRUE(firstLatest);
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(keeper->took);
    EXPECT_TRUE(keeper->gameObject().persistent());

    engine->RequestSceneLoad("game");
    // One step is enough to carry out the requested load.
    engine->Step(1.0 / 30);

    // The old controller went with its scene; the new one holds the slot.
    EXPECT_FALSE(firstLatest);
    EXPECT_TRUE(Latest::instance);
    // The reloaded copy found a live holder and destroyed itself.
    EXPECT_EQ(Persistent::instance.get(), keeper);
    EXPECT_TRUE(keeper->gameObject().alive());
    EXPECT_EQ(Persistent::destroyed, 1);
    // The kept persistent object and the new latest one: the old latest went with its scene, and
    // the second persistent object is gone too.
    EXPECT_EQ(engine->scene().roots().size(), 2u);
}

TEST_F(InstanceSlotTest, ADestroyedHolderReadsAsEmptyAndTheNextOneTakesTheSlot) {
    engine->LoadScene("game");
    Persistent* keeper = Persistent::instance.get();
    engine->scene().Destroy(keeper->gameObject());
    EXPECT_FALSE(Persistent::instance);
    EXPECT_EQ(Persistent::instance.get(), nullptr);
    // The reference still names the destroyed object's memory, which stays readable.
    EXPECT_EQ(Persistent::instance.ref().even_if_destroyed(), keeper);

    // A destroyed holder must not block the slot, although the slot's reference still names it.
    Persistent& next = engine->scene().CreateObject("again").AddComponent<Persistent>();
    EXPECT_TRUE(next.took);
    EXPECT_EQ(Persistent::instance.get(), &next);
}

TEST_F(InstanceSlotTest, ANewEngineFindsTheSlotsOfTheOldOneEmpty) {
    engine->LoadScene("game");
    ASSERT_TRUE(Persistent::instance);
    // Destroying the engine destroys its components, which must empty both static slots without a
    // call to either.
    engine.reset();
    EXPECT_FALSE(Persistent::instance);
    EXPECT_FALSE(Latest::instance);

    Engine fresh;
    Persistent& p = fresh.scene().CreateObject("p").AddComponent<Persistent>();
    EXPECT_TRUE(p.took);
    EXPECT_EQ(Persistent::instance.get(), &p);
}

TEST_F(InstanceSlotTest, APersistentHolderUnderAParentBecomesARootToSurvive) {
    GameObject& parent = engine->scene().CreateObject("parent");
    GameObject& child = engine->scene().CreateObject("child", &parent.transform());
    Persistent& p = child.AddComponent<Persistent>();
    EXPECT_TRUE(p.took);
    // Claiming the slot moved the child out from under its parent; as a child it would share the
    // parent's fate when the scene is unloaded.
    EXPECT_EQ(child.transform().parent(), nullptr);
    EXPECT_TRUE(child.persistent());
}

}  // namespace
}  // namespace hex
