/*
 * Pins down when the engine calls component hooks, what remains of objects after they are
 * destroyed or their scene is unloaded, and the order of work within a frame. Hooks, coroutines,
 * scheduled calls and services append strings to a log that is compared as a whole, so an extra,
 * missing or misplaced call fails the test. Destroying acts at once on hooks, child lists and
 * lookups, but the memory stays readable until the scene unloads. Objects marked with
 * DontDestroyOnLoad outlive an ordinary unload together with their live children.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/fx/particles.h"
#include "platform/services/analytics_client.h"
#include "platform/services/engine_services.h"
#include "platform/services/haptics.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"

namespace hex {
namespace {

// A global, because AddComponent runs Awake and OnEnable before a test could hand the new
// component a pointer to its log. While it is null nothing is noted.
std::vector<std::string>* gEvents = nullptr;

class Recorder : public Component {
public:
    std::string id;
    bool spawnOnStart = false;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (spawnOnStart) {
            GameObject& o = scene().CreateObject("late");
            o.AddComponent<Recorder>().id = id + ".late";
        }
    }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (gEvents) gEvents->push_back(id + ":" + what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents = &events; }
    // The events vector is destroyed before the engine, as it is declared after it. Clearing the
    // pointer first keeps hooks that run during the engine's destruction from writing to a dead
    // vector.
    void TearDown() override { gEvents = nullptr; }
    // Empties the log as it returns it, so each expectation covers only what happened since the
    // previous call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    Engine engine;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, ComponentsCreatedBeforeAndDuringFramesFollowOneOrder) {
    GameObject& a = engine.scene().CreateObject("a");
    Recorder& ra = a.AddComponent<Recorder>();
    // The id is set after AddComponent, so the creation hooks note an empty id.
    ra.id = "a";
    ra.spawnOnStart = true;
    EXPECT_EQ(Take(), (Events{":Awake", ":OnEnable"}));

    engine.Step(1.0 / 30);
    // The object spawned inside Start wakes at once, starts in the next frame.
    EXPECT_EQ(Take(), (Events{"a:Start", ":Awake", ":OnEnable", "a:Update"}));
    engine.Step(1.0 / 30);
    // The pending Start runs ahead of both Updates, not just ahead of its own component's.
    EXPECT_EQ(Take(), (Events{"a.late:Start", "a:Update", "a.late:Update"}));

    a.SetActive(false);
    EXPECT_EQ(Take(), (Events{"a:OnDisable"}));
    engine.Step(1.0 / 30);
    EXPECT_EQ(Take(), (Events{"a.late:Update"}));
    a.SetActive(true);
    // Switching the object on again enables the component but does not wake it a second time.
    EXPECT_EQ(Take(), (Events{"a:OnEnable"}));
    engine.scene().Destroy(a);
    // Both hooks run inside Destroy, with no frame step in between, and an active component is
    // disabled before it is destroyed.
    EXPECT_EQ(Take(), (Events{"a:OnDisable", "a:OnDestroy"}));
    engine.Step(1.0 / 30);
    EXPECT_EQ(Take(), (Events{"a.late:Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation) {
    GameObject& parent = engine.scene().CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = engine.scene().CreateObject("child", &parent.transform());
    // The child's own switch is on, but its parent is inactive, so adding the component runs no
    // hooks yet. The id is therefore in place by the time Awake notes it.
    child.AddComponent<Recorder>().id = "c";
    EXPECT_TRUE(Take().empty());
    engine.Step(1.0 / 30);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Events{"c:Awake", "c:OnEnable"}));
    engine.Step(1.0 / 30);
    EXPECT_EQ(Take(), (Events{"c:Start", "c:Update"}));
}

struct Item : Component {
    int value = 0;
};

TEST_F(LifecycleTest, DestroyedReferenceTestsFalseButFieldsStayReadable) {
    GameObject& o = engine.scene().CreateObject("item");
    Item& item = o.AddComponent<Item>();
    item.value = 42;
    Ref<Item> ref(&item);
    Ref<GameObject> objectRef(&o);
    EXPECT_TRUE(ref);
    engine.scene().Destroy(o);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    // Destroying ends the object's life but not its storage. Code that has to read a destroyed
    // target goes through this call or the arrow operator, because the plain test already says
    // false.
    ASSERT_NE(ref.even_if_destroyed(), nullptr);
    EXPECT_EQ(ref->value, 42);
    EXPECT_EQ(engine.scene().Find("item"), nullptr);
    // References first taken after the destroy, to components and objects (a
    // copy's among them, that nothing referred to before), see the same.
    GameObject& other = engine.scene().CreateObject("other");
    other.AddComponent<Item>().value = 7;
    GameObject& copy = engine.scene().Instantiate(other);
    engine.scene().Destroy(copy);
    // Taking references from raw pointers here is valid only because the scene still holds the
    // memory. The cast relies on Item being first in the copy's component list.
    const Ref<Item> late[] = {Ref<Item>(&item),
                              Ref<Item>(static_cast<Item*>(copy.components()[0].get()))};
    const Ref<GameObject> lateObjects[] = {Ref<GameObject>(&o), Ref<GameObject>(&copy)};
    for (const Ref<Item>& r : late) {
        EXPECT_FALSE(r);
        EXPECT_EQ(r.if_alive(), nullptr);
        ASSERT_NE(r.even_if_destroyed(), nullptr);
    }
    EXPECT_EQ(late[1]->value, 7);
    for (const Ref<GameObject>& r : lateObjects) {
        EXPECT_FALSE(r);
        ASSERT_NE(r.even_if_destroyed(), nullptr);
    }
    EXPECT_TRUE(Ref<GameObject>(&other));
    // After this the plain C++ references item, o, other and copy must not be used; only the Ref
    // objects can still be asked.
    engine.scene().Unload();
    EXPECT_EQ(ref.even_if_destroyed(), nullptr);  // memory released with the scene: never dangles
    for (const Ref<Item>& r : late) EXPECT_EQ(r.even_if_destroyed(), nullptr);
    for (const Ref<GameObject>& r : lateObjects) EXPECT_EQ(r.even_if_destroyed(), nullptr);
}

TEST_F(LifecycleTest, DestroyRemovesChildrenAtOnce) {
    GameObject& hex = engine.scene().CreateObject("hex");
    GameObject& oldVisual = engine.scene().CreateObject("old", &hex.transform());
    GameObject& newVisual = engine.scene().CreateObject("new", &hex.transform());
    engine.scene().Destroy(oldVisual);
    // Checked without stepping a frame: the destroyed child has already left the list and the
    // remaining one has moved up to index 0.
    ASSERT_EQ(hex.transform().childCount(), 1u);
    EXPECT_EQ(&hex.transform().GetChild(0)->gameObject(), &newVisual);
}

TEST_F(LifecycleTest, AParentDestroyedAfterSomeChildrenEndsTheRestOnce) {
    // Children destroyed one by one (some of them then moved away, or moved
    // under the parent already destroyed), then the parent: every live child
    // ends with it, the dead ones are not ended again.
    struct Case {
        const char* name;
        bool moveADeadChildAway;
        bool moveADeadChildIn;
        bool destroyTheLast;
    };
    const Case cases[] = {
        {"some destroyed", false, false, false},
        {"all destroyed", false, false, true},
        {"a dead child moved away", true, false, false},
        {"a dead child moved in", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& scene = engine.scene();
        GameObject& parent = scene.CreateObject("parent");
        GameObject& other = scene.CreateObject("other");
        GameObject* kids[3];
        for (int i = 0; i < 3; ++i) {
            kids[i] = &scene.CreateObject("kid", &parent.transform());
            kids[i]->AddComponent<Recorder>().id = "kid" + std::to_string(i);
        }
        GameObject& stranger = scene.CreateObject("stranger");
        stranger.AddComponent<Recorder>().id = "stranger";
        scene.Destroy(kids[0]);
        // Moving a dead object is allowed. It leaves the parent's child list in a different state
        // from a plain destroy, which the parent's own end must cope with.
        if (c.moveADeadChildAway) kids[0]->transform().SetParent(&other.transform());
        if (c.moveADeadChildIn) {
            scene.Destroy(stranger);
            stranger.transform().SetParent(&parent.transform());
        }
        scene.Destroy(kids[1]);
        if (c.destroyTheLast) scene.Destroy(kids[2]);
        // Throws away the notes from setup and from the single destroys, so only those caused by
        // the parent's end are compared.
        Take();
        scene.Destroy(parent);
        if (c.destroyTheLast) {
            EXPECT_EQ(Take(), Events{});
        } else {
            // Only kid2 is still alive here. A repeated end for kid0, kid1 or the stranger would
            // add lines, while the parent has no recorder and adds none.
            EXPECT_EQ(Take(), (Events{"kid2:OnDisable", "kid2:OnDestroy"}));
        }
        // Reading the dead child is valid only until the Unload below, which also gives the next
        // case an empty scene.
        EXPECT_FALSE(kids[2]->alive());
        scene.Unload();
    }
}

TEST_F(LifecycleTest, ADestroyedObjectMovedElsewhereIsListedNowhere) {
    Scene& scene = engine.scene();
    GameObject& from = scene.CreateObject("from");
    GameObject& to = scene.CreateObject("to");
    GameObject& kept = scene.CreateObject("kept", &to.transform());
    GameObject& gone = scene.CreateObject("gone", &from.transform());
    GameObject& rootGone = scene.CreateObject("rootGone", &from.transform());
    scene.Destroy(gone);
    scene.Destroy(rootGone);
    // Both objects are already dead: one is moved under a live parent and the other to the top
    // level. Neither move may put them back into a list.
    gone.transform().SetParent(&to.transform());
    rootGone.transform().SetParent(nullptr);
    EXPECT_EQ(from.transform().childCount(), 0u);
    ASSERT_EQ(to.transform().childCount(), 1u);
    EXPECT_EQ(to.transform().GetChild(0), &kept.transform());
    for (GameObject* root : scene.roots()) EXPECT_TRUE(root->alive()) << root->name;
    // Only from and to are left at the top; rootGone would make it three.
    EXPECT_EQ(scene.roots().size(), 2u);
    // A frame is stepped to show that its work does not bring the dead objects back either.
    engine.Step(1.0 / 30);
    EXPECT_EQ(to.transform().childCount(), 1u);
    EXPECT_EQ(scene.Find("gone"), nullptr);
}

TEST_F(LifecycleTest, AnUnloadKeepsTheSurvivorsWithTheirLiveChildrenOnly) {
    Scene& scene = engine.scene();
    GameObject& keeper = scene.CreateObject("keeper");
    scene.DontDestroyOnLoad(keeper);
    scene.DontDestroyOnLoad(keeper);  // twice: still one survivor
    GameObject& made = scene.CreateObject("made", &keeper.transform());
    GameObject& doomed = scene.CreateObject("doomed", &keeper.transform());
    GameObject& moved = scene.CreateObject("moved");
    moved.transform().SetParent(&keeper.transform());  // survives with its new parent
    GameObject& grandchild = scene.CreateObject("grandchild", &moved.transform());
    GameObject& gone = scene.CreateObject("gone", &grandchild.transform());
    GameObject& level = scene.CreateObject("level");
    for (int i = 0; i < 50; ++i) scene.CreateObject("tile", &level.transform());
    scene.Destroy(doomed);
    scene.Destroy(gone);
    Ref<GameObject> levelRef(&level);
    // The second pass shows that survivors are still kept at a later unload, and that the level
    // built in between is released like the first.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        scene.Unload();
        EXPECT_EQ(levelRef.even_if_destroyed(), nullptr);
        ASSERT_EQ(scene.roots().size(), 1u);
        EXPECT_EQ(scene.roots()[0], &keeper);
        ASSERT_EQ(keeper.transform().childCount(), 2u);
        EXPECT_EQ(&keeper.transform().GetChild(0)->gameObject(), &made);
        EXPECT_EQ(&keeper.transform().GetChild(1)->gameObject(), &moved);
        ASSERT_EQ(moved.transform().childCount(), 1u);
        EXPECT_EQ(grandchild.transform().childCount(), 0u);
        // The four are keeper, made, moved and grandchild. The objects doomed and gone were
        // destroyed before the first unload, so being under a survivor does not save them.
        EXPECT_EQ(scene.liveObjectCount(), 4u);
        EXPECT_EQ(scene.Find("grandchild"), &grandchild);
        // The next level, and one more survivor.
        GameObject& next = scene.CreateObject("level");
        scene.CreateObject("tile", &next.transform());
        Ref<GameObject> nextRef(&next);
        // Hands the new level to the next pass, whose first check then expects it to be gone.
        levelRef = nextRef;
    }
    Ref<GameObject> keeperRef(&keeper);
    // Passing true takes the survivors as well, so afterwards keeper may be reached only through
    // its Ref.
    scene.Unload(true);
    EXPECT_EQ(keeperRef.even_if_destroyed(), nullptr);
    EXPECT_EQ(scene.liveObjectCount(), 0u);
}

}  // namespace
}  // namespace hex

namespace hex {
namespace {

class FrameOrderProbe : public Component {
public:
    // Start and Update use this unchecked. Setting it after AddComponent is still in time, because
    // Start waits for the next engine step.
    std::vector<std::string>* log = nullptr;
    void Start() override {
        log->push_back("start");
        // The sequence runs up to its first wait and the call is only queued, so neither logs
        // anything in the frame where Start runs. Both follow one frame later, the sequence first,
        // even though the call's delay is 0.
        StartCoroutine(Sequence());
        Invoke("call", 0.0, [this] { log->push_back("scheduled"); });
    }
    void Update() override { log->push_back("update"); }

private:
    // The return type needs its namespace because the method has the same name and hides it inside
    // the class.
    hex::Sequence Sequence() {
        co_await NextFrame();
        log->push_back("sequence");
    }
};

TEST(FrameOrderTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    Engine engine;
    std::vector<std::string> log;
    engine.AddHook(Phase::FixedStep, [&] { log.push_back("physics"); });
    engine.AddHook(Phase::Pointer, [&] { log.push_back("pointer"); });
    engine.AddHook(Phase::Tweens, [&] { log.push_back("tweens"); });
    engine.AddHook(Phase::Late, [&] { log.push_back("late"); });
    engine.AddHook(Phase::EndOfFrame, [&] { log.push_back("end"); });
    engine.scene().CreateObject("probe").AddComponent<FrameOrderProbe>().log = &log;

    engine.Step(0.02);  // exactly one physics step
    // Start comes after the pointer work and directly before the first Update. The sequence and
    // the scheduled call are absent, as they wait for the second frame.
    EXPECT_EQ(log, (std::vector<std::string>{"physics", "pointer", "start", "update", "tweens",
                                             "late", "end"}));
    log.clear();
    engine.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"physics", "pointer", "update", "sequence",
                                             "scheduled", "tweens", "late", "end"}));
}

TEST(FrameOrderTest, PhysicsStepsFollowScaledTime) {
    Engine engine;
    int steps = 0;
    engine.AddHook(Phase::FixedStep, [&] { ++steps; });
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 30);
    // A frame of 0.0333 s is not a multiple of 0.02 s, so the time left over has to carry into
    // later frames. Dropping it would give one step per frame, 30 in total instead of 50.
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps
    engine.time().timeScale = 0.5f;
    steps = 0;
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 30);
    // Half speed makes the second of frames worth 0.5 s, or 25 steps. At scale 0 no physics time
    // builds up at all.
    EXPECT_EQ(steps, 25);
    engine.time().timeScale = 0.0f;
    steps = 0;
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 30);
    EXPECT_EQ(steps, 0);
}

TEST(FrameOrderTest, ASceneLoadRebuildsEverythingButSurvivors) {
    Engine engine;
    int builds = 0;
    engine.RegisterScene("Game", [&](Scene& scene) {
        ++builds;
        scene.CreateObject("level");
    });
    engine.LoadScene("Game");
    // Made outside the scene's builder, so finding it after the reload proves that it survived and
    // was not built again.
    GameObject& keeper = engine.scene().CreateObject("keeper");
    engine.scene().DontDestroyOnLoad(keeper);
    Ref<GameObject> oldLevel(engine.scene().Find("level"));
    // Only notes the request. The current level stays in place until the step finishes, so code
    // running during that frame can go on using it.
    engine.RequestSceneLoad("Game");
    EXPECT_EQ(builds, 1);  // carried out at the end of the frame
    engine.Step(1.0 / 30);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(oldLevel);
    EXPECT_EQ(oldLevel.even_if_destroyed(), nullptr);
    EXPECT_TRUE(keeper.alive());
    EXPECT_EQ(engine.scene().Find("keeper"), &keeper);
    EXPECT_NE(engine.scene().Find("level"), nullptr);
}

// A service with work in one phase, joined the one way: its constructor adds
// the hook, its destructor removes it.
template <int N>
class PhaseProbe : public Service {
public:
    PhaseProbe(Engine& engine, Phase phase, std::vector<std::string>* log) : engine_(engine) {
        // The callback captures the log pointer and not the service itself. The number in the text
        // comes from the template argument, which also gives each probe a type of its own.
        hook_ = engine.AddHook(phase, [log] { log->push_back("service" + std::to_string(N)); });
    }
    // Without this the engine would go on calling the hook of a service that has been replaced.
    ~PhaseProbe() override { engine_.RemoveHook(hook_); }

private:
    // The engine must outlive the service, because the destructor still uses it.
    Engine& engine_;
    int hook_ = 0;
};

TEST(FrameOrderTest, ServicesWorkInTheirPhaseInTheOrderTheyWereInstalled) {
    Engine engine;
    std::vector<std::string> log;
    // The numbers are deliberately out of order. Service 1 runs first because the pointer phase
    // comes first, while 2 and 3 share a phase and run in the order they were installed.
    engine.Install<PhaseProbe<2>>(engine, Phase::Late, &log);
    engine.Install<PhaseProbe<1>>(engine, Phase::Pointer, &log);
    engine.Install<PhaseProbe<3>>(engine, Phase::Late, &log);
    engine.scene().CreateObject("probe").AddComponent<FrameOrderProbe>().log = &log;
    engine.Step(1.0 / 30);
    EXPECT_EQ(log,
              (std::vector<std::string>{"service1", "start", "update", "service2", "service3"}));

    // A replaced service leaves the frame with its destruction; the new one
    // works after the services installed before it.
    engine.Install<PhaseProbe<2>>(engine, Phase::Late, &log);
    log.clear();
    engine.Step(1.0 / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"service1", "update", "sequence", "scheduled",
                                             "service3", "service2"}));
}

// The game's own services keep their places in the frame: particles have
// stepped before later late work runs, and what is written up to then is
// committed at the end of the same frame, before later end-of-frame work.
TEST(FrameOrderTest, TheGameServicesWorkInTheirDocumentedPhases) {
    Engine engine;
    auto backend = std::make_unique<MemoryStoreBackend>();
    // Taken before the pointer is moved away. The move hands over ownership without relocating the
    // object, so the reference stays usable while the engine keeps the backend.
    const MemoryStoreBackend& saved = *backend;
    InstallEngineServices(engine, ServiceBackends{std::move(backend), nullptr, nullptr});
    Store& store = engine.Get<Store>();
    ParticleSystem& effect = engine.scene().CreateObject("effect").AddComponent<ParticleSystem>();
    // With no steady rate and one burst of 3 at time 0, exactly three particles exist once the
    // effect has stepped.
    effect.rateOverTime = 0.0f;
    effect.bursts = {{0.0f, 3}};
    effect.Play();

    std::vector<std::string> log;
    // This hook and the next are added after the services, so in their phases they run behind the
    // services' own hooks. That is why this one sees particles that have already stepped.
    engine.AddHook(Phase::Late, [&] {
        log.push_back("late: " + std::to_string(effect.particles().size()) + " particles");
        // Written during the late phase, after the services' late work, so it tests the latest
        // moment that must still make the same frame's commit.
        store.SetInt("late", 1);
        log.push_back(saved.commitCount() == 0 ? "late: nothing committed" : "late: committed");
    });
    engine.AddHook(Phase::EndOfFrame,
                   [&] { log.push_back(store.hasPending() ? "end: pending" : "end: committed"); });
    engine.Step(1.0 / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"late: 3 particles", "late: nothing committed",
                                             "end: committed"}));
    // Looks in the backend itself, so the value is known to have arrived there and not merely to
    // have left the pending list.
    EXPECT_EQ(saved.entries().at("late"), StoreValue{int32_t{1}});
}

}  // namespace
}  // namespace hex
