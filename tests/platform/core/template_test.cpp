/*
 * Exercises the copying of object trees inside a scene and the rebuilding of a whole scene. Most
 * tests build a template, copy it with Instantiate, and then compare the copy with its source:
 * where references point, which lifecycle calls came, and in what order. Small components record
 * those calls, so a count of zero shows that an object was never live. The last test registers a
 * build function, loads the scene twice, and follows references and coroutines across the second
 * load. Time moves only when a test steps the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

struct Shape : Component {
    int type = 0;
};

// Authored references of the kinds the game copies: into its own tree (one
// ref, a list, a component) and out of it.
struct Item : Component {
    int id = 0;
    Ref<GameObject> shape;
    std::vector<Ref<GameObject>> parts;
    Ref<Shape> shapeComponent;
    Ref<GameObject> outside;
};

// Counts the lifecycle calls it receives.
struct Counter : Component {
    int awakes = 0;
    int enables = 0;
    int starts = 0;
    int updates = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

class TemplateTest : public ::testing::Test {
protected:
    void Run(int frames) {
        // Each pass is exactly one engine frame, so tests can compare update counts directly with
        // the number of frames asked for.
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    Engine engine;
    // Bound to the engine's scene when the fixture is constructed, so it must stay declared after
    // engine: members are initialised in declaration order. The last test goes on using this same
    // reference after scene loads.
    Scene& scene = engine.scene();
};

// item template
//   shape (Shape type 4)
//     detail
GameObject& BuildItemTemplate(Scene& scene, GameObject& outside) {
    // Only the root is created as a template. The objects below it come from plain CreateObject
    // calls and count as template parts because of their parent.
    GameObject& root = scene.CreateTemplate("item");
    GameObject& shape = scene.CreateObject("shape", &root.transform());
    shape.AddComponent<Shape>().type = 4;
    GameObject& detail = scene.CreateObject("detail", &shape.transform());
    Item& item = root.AddComponent<Item>();
    item.id = 7;
    item.shape = Ref<GameObject>(&shape);
    // One list mixes two targets inside the tree with one outside it, so a copy has to decide
    // element by element: the first two are redirected, the third is kept.
    item.parts = {Ref<GameObject>(&shape), Ref<GameObject>(&detail), Ref<GameObject>(&outside)};
    item.shapeComponent = Ref<Shape>(shape.GetComponent<Shape>());
    item.outside = Ref<GameObject>(&outside);
    return root;
}

TEST_F(TemplateTest, CopiesPointTheirInternalReferencesIntoTheCopy) {
    GameObject& board = scene.CreateObject("board");
    GameObject& itemTemplate = BuildItemTemplate(scene, board);
    // The copy is placed under board, which is also the target of the outward references. Being
    // the copy's parent does not make board part of the copied tree, so those references must
    // still name it unchanged.
    GameObject& copy = scene.Instantiate(itemTemplate, &board.transform());
    // A copy of a live copy follows the same rule.
    GameObject& copyOfCopy = scene.Instantiate(copy);

    // For copyOfCopy the source is copy, not the template, so a reference that was not redirected
    // would point at copy's shape and fail here.
    for (GameObject* c : {&copy, &copyOfCopy}) {
        const Item* item = c->GetComponent<Item>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->id, 7);
        ASSERT_EQ(c->transform().childCount(), 1u);
        // The expected targets are found by walking the child lists, independently of the
        // references under test.
        GameObject& ownShape = c->transform().GetChild(0)->gameObject();
        GameObject& ownDetail = ownShape.transform().GetChild(0)->gameObject();
        // The raw pointer shows which object is meant; the check after it shows that this object
        // is alive.
        EXPECT_EQ(item->shape.even_if_destroyed(), &ownShape);
        EXPECT_TRUE(item->shape);
        ASSERT_EQ(item->parts.size(), 3u);
        EXPECT_EQ(item->parts[0].even_if_destroyed(), &ownShape);
        EXPECT_EQ(item->parts[1].even_if_destroyed(), &ownDetail);
        EXPECT_EQ(item->parts[2].even_if_destroyed(), &board)
            << "a reference out of the tree stays";
        EXPECT_EQ(item->shapeComponent.even_if_destroyed(), ownShape.GetComponent<Shape>());
        EXPECT_EQ(item->shapeComponent->type, 4);
        EXPECT_EQ(item->outside.even_if_destroyed(), &board);
    }
    // The template itself is untouched.
    const Item* original = itemTemplate.GetComponent<Item>();
    EXPECT_EQ(original->shape.even_if_destroyed(),
              &itemTemplate.transform().GetChild(0)->gameObject());

    // The copy's references follow the copy's own objects, not the template's.
    GameObject& ownShape = copy.transform().GetChild(0)->gameObject();
    scene.Destroy(ownShape);
    // No frame is stepped after Destroy: the reference must turn false at once. The next two
    // checks show that the template and the second copy each have a shape of their own.
    EXPECT_FALSE(copy.GetComponent<Item>()->shape);
    EXPECT_TRUE(original->shape);
    EXPECT_TRUE(copyOfCopy.GetComponent<Item>()->shape);
}

TEST_F(TemplateTest, TemplatesAreInspectableButNeverLive) {
    GameObject& board = scene.CreateObject("board");
    GameObject& itemTemplate = BuildItemTemplate(scene, board);
    // One counter sits on the template's root and one on its child, so both levels are watched for
    // stray lifecycle calls.
    Counter& templateCounter = itemTemplate.AddComponent<Counter>();
    GameObject& shape = itemTemplate.transform().GetChild(0)->gameObject();
    Counter& childCounter = shape.AddComponent<Counter>();

    // What the game reads off a template: an item's id, its shape's type.
    ASSERT_NE(itemTemplate.GetComponent<Item>(), nullptr);
    EXPECT_EQ(itemTemplate.GetComponent<Item>()->id, 7);
    ASSERT_NE(itemTemplate.GetComponentInChildren<Shape>(), nullptr);
    EXPECT_EQ(itemTemplate.GetComponentInChildren<Shape>()->type, 4);
    EXPECT_EQ(itemTemplate.GetComponentsInChildren<Counter>().size(), 2u);
    EXPECT_TRUE(itemTemplate.isTemplate());
    EXPECT_TRUE(shape.isTemplate());
    // The name does match the template's root; the lookup at the end of the test finds the copy
    // under the same name.
    EXPECT_EQ(scene.Find("item"), nullptr) << "templates are not part of the scene";

    GameObject& copy = scene.Instantiate(itemTemplate);
    Counter& copyCounter = *copy.GetComponent<Counter>();
    EXPECT_FALSE(copy.isTemplate());
    // Checked before any frame is stepped, so both Awake and OnEnable must have run within
    // Instantiate.
    EXPECT_EQ(copyCounter.awakes, 1) << "a copy wakes inside the copying call";
    EXPECT_EQ(copyCounter.enables, 1);
    Run(3);
    // Start comes once over the three frames, and Update runs in all three, the first one
    // included.
    EXPECT_EQ(copyCounter.starts, 1);
    EXPECT_EQ(copyCounter.updates, 3);
    for (const Counter* c : {&templateCounter, &childCounter}) {
        // The counters only ever go up, so a sum of zero means that each of the four is zero.
        EXPECT_EQ(c->awakes + c->enables + c->starts + c->updates, 0);
    }
    EXPECT_EQ(scene.Find("item"), &copy);
}

TEST_F(TemplateTest, DestroyedPartOfATemplateIsLeftOutOfItsCopies) {
    GameObject& board = scene.CreateObject("board");
    GameObject& itemTemplate = BuildItemTemplate(scene, board);
    GameObject& extra = scene.CreateObject("extra", &itemTemplate.transform());
    extra.AddComponent<Shape>().type = 9;
    scene.Destroy(extra);
    // The child count drops as soon as Destroy returns, with no frame in between.
    EXPECT_EQ(itemTemplate.transform().childCount(), 1u);
    GameObject& copy = scene.Instantiate(itemTemplate);
    ASSERT_EQ(copy.transform().childCount(), 1u);
    EXPECT_EQ(copy.transform().GetChild(0)->gameObject().name, "shape");
    // Type 9 marks the destroyed part, while the remaining shape has type 4. The search covers the
    // whole copy, so the part would be found at whatever depth it turned up.
    for (const Shape* s : copy.GetComponentsInChildren<Shape>()) EXPECT_NE(s->type, 9);
}

// Lets components that AddComponent creates without arguments reach a list local to the test. It
// must be set before the first Waker wakes, because the hooks use it unchecked.
std::vector<std::string>* gWoken = nullptr;

// Notes its object's name when it wakes and when it is enabled.
struct Waker : Component {
    void Awake() override { gWoken->push_back(gameObject().name); }
    void OnEnable() override { gWoken->push_back(gameObject().name + "+"); }
};

TEST_F(TemplateTest, ACopyWakesParentsBeforeChildrenInTheirOrder) {
    std::vector<std::string> woken;
    gWoken = &woken;
    //  root           (tag Root)
    //    a              a1, a2
    //    b (inactive)   b1
    //    c              c1 (tag Leaf), whose child c11
    GameObject& root = scene.CreateTemplate("root");
    root.tag = "Root";
    // Creates a child already under its parent and gives it a Waker. Children therefore keep the
    // order of the calls, which the expected list relies on.
    auto make = [&](const char* name, GameObject& parent) -> GameObject& {
        GameObject& o = scene.CreateObject(name, &parent.transform());
        o.AddComponent<Waker>();
        return o;
    };
    root.AddComponent<Waker>();
    GameObject& a = make("a", root);
    make("a1", a);
    make("a2", a);
    GameObject& b = make("b", root);
    // Switched off before b1 is created, so b1 is itself active but held back by its parent.
    b.SetActive(false);
    make("b1", b);
    GameObject& c = make("c", root);
    GameObject& c1 = make("c1", c);
    c1.tag = std::string("Leaf");
    make("c11", c1);
    root.AddComponent<Waker>();  // a second component on the root wakes after the first

    // Each component is enabled right after its own Awake, before the next one wakes, hence
    // "root", "root+" twice for the root's two components. The walk then goes depth first: a1 and
    // a2 come before c. Eight components wake with two entries each, which makes 16; b and b1 are
    // absent.
    const std::vector<std::string> expected = {"root", "root+", "root", "root+", "a", "a+",
                                               "a1",   "a1+",   "a2",   "a2+",   "c", "c+",
                                               "c1",   "c1+",   "c11",  "c11+"};
    GameObject& copy = scene.Instantiate(root);
    EXPECT_EQ(woken, expected);
    // A copy of the live copy wakes the same way.
    woken.clear();
    GameObject& copyOfCopy = scene.Instantiate(copy);
    EXPECT_EQ(woken, expected);
    for (GameObject* t : {&copy, &copyOfCopy}) {
        std::vector<std::string> names;
        // The inactive b must be listed too: it is copied in its place and merely not woken.
        for (GameObject* child : t->transform().children()) names.push_back(child->name);
        EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(t->tag, "Root");
        GameObject& ownC1 = t->transform().GetChild(2)->GetChild(0)->gameObject();
        EXPECT_EQ(ownC1.name, "c1");
        EXPECT_EQ(ownC1.tag, "Leaf");
        EXPECT_TRUE(ownC1.tag == std::string("Leaf"));
        // "Land" has the same length and first letter as "Leaf", so the comparison has to look
        // further than those.
        EXPECT_NE(ownC1.tag, "Land");
        // c11 was given no tag, and its parent's "Leaf" must not pass down to it.
        EXPECT_TRUE(ownC1.transform().GetChild(0)->gameObject().tag.empty());
        EXPECT_EQ(ownC1.transform().GetChild(0)->gameObject().tag, "");
    }
    // The inactive part wakes at its activation, parents first.
    woken.clear();
    // Child 1 is b. Only the copy's b is activated, so the one in copyOfCopy adds nothing to the
    // list.
    copy.transform().GetChild(1)->gameObject().SetActive(true);
    EXPECT_EQ(woken, (std::vector<std::string>{"b", "b+", "b1", "b1+"}));
    // The list is local to this test, so the global must not keep pointing at it.
    gWoken = nullptr;
}

// Adds one to the counter for each frame it is resumed in and never finishes by itself, so a count
// that stands still means the sequence was dropped. The counter must stay valid for as long as
// frames are stepped.
Sequence CountFrames(int* frames) {
    for (;;) {
        co_await NextFrame();
        ++*frames;
    }
}

TEST_F(TemplateTest, SceneLoadRebuildsTheSceneWhileSurvivorsCarryOn) {
    int builds = 0;
    GameObject* builtTemplate = nullptr;
    // Runs once per load. Each run overwrites builtTemplate, so the first template has to be held
    // through a reference taken before the reload.
    engine.RegisterScene("Game", [&](Scene& s) {
        ++builds;
        GameObject& board = s.CreateObject("board");
        board.AddComponent<Counter>();
        builtTemplate = &BuildItemTemplate(s, board);
    });
    engine.LoadScene("Game");
    // Created outside the build function, so the reload does not make a second one.
    GameObject& music = scene.CreateObject("music");
    GameObject& musicChild = scene.CreateObject("source", &music.transform());
    Counter& musicCounter = music.AddComponent<Counter>();
    scene.DontDestroyOnLoad(music);

    Counter& boardCounter = *scene.Find("board")->GetComponent<Counter>();
    Ref<GameObject> oldBoard(scene.Find("board"));
    Ref<Counter> oldCounter(&boardCounter);
    Ref<GameObject> oldTemplate(builtTemplate);
    // Placed under the board, so this copy should go when the board is unloaded.
    Ref<GameObject> oldCopy(&scene.Instantiate(*builtTemplate, &oldBoard->transform()));
    int musicFrames = 0;
    int boardFrames = 0;
    musicCounter.StartCoroutine(CountFrames(&musicFrames));
    boardCounter.StartCoroutine(CountFrames(&boardFrames));
    Run(2);

    engine.RequestSceneLoad("Game");
    Run(1);  // the load happens at the end of this frame
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine.sceneLoads(), 2);
    // The common base lets references to objects and to a component be checked in one loop.
    const std::vector<const RefBase*> unloaded = {&oldBoard, &oldCounter, &oldTemplate, &oldCopy};
    for (const RefBase* gone : unloaded) {
        EXPECT_FALSE(gone->alive());
        EXPECT_FALSE(gone->readable()) << "an unloaded object reads as null";
    }
    EXPECT_EQ(oldBoard.even_if_destroyed(), nullptr);

    GameObject* newBoard = scene.Find("board");
    ASSERT_NE(newBoard, nullptr);
    ASSERT_NE(builtTemplate, nullptr);
    EXPECT_EQ(builtTemplate->GetComponent<Item>()->shape.even_if_destroyed(),
              &builtTemplate->transform().GetChild(0)->gameObject())
        << "templates are built again too";
    EXPECT_TRUE(music.alive());
    EXPECT_TRUE(musicChild.alive()) << "a survivor's children survive with it";
    EXPECT_EQ(scene.Find("source"), &musicChild);
    // The rebuilt template has no parent either, yet it is not counted among the roots.
    EXPECT_EQ(scene.roots().size(), 2u);  // the new board and the survivor

    // The survivor has already lived through earlier frames, so it is measured by difference. The
    // new board's counter starts from zero and is compared directly.
    const int musicUpdates = musicCounter.updates;
    const int musicSequenceFrames = musicFrames;
    // Two frames before the request and the loading frame itself: the old board's sequence still
    // ran in that one, since the unload came at its end.
    EXPECT_EQ(boardFrames, 3);
    Run(3);
    EXPECT_EQ(musicCounter.updates, musicUpdates + 3);
    EXPECT_EQ(musicFrames, musicSequenceFrames + 3) << "the survivor's sequence carries on";
    EXPECT_EQ(newBoard->GetComponent<Counter>()->updates, 3);
    EXPECT_EQ(engine.scheduler().runningSequences(), 1u) << "the unloaded owner's sequence ended";
}

}  // namespace
}  // namespace hex
