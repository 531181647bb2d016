// The unload of destroyed objects whose destructors have nothing to do: they
// are not read again, their memory goes with the scene's blocks, and whatever
// makes their destructor's work needed after their destroy (a reference, a new
// component, a new child) has it done.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hex {
namespace {

int gEnded = 0;

// Says that it ends plainly but counts its ends: which path its object took.
struct Marked : Component {
    using PlainEnd = Marked;
    int value = 0;
    ~Marked() override { ++gEnded; }
};

// Derived from a plain type without saying so anew: not plain.
struct MarkedWithText : Marked {
    std::string text = "a text too long to be kept inside the string itself";
};

// Ends with work to do.
struct Counting : Component {
    ~Counting() override { ++gEnded; }
};

// The destroyed copy that a case looks at, and what it keeps of it.
struct Target {
    GameObject* object;
    GameObject* child;
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Marked>> marks;
};

// A destroyed component's own fields, which a reference may still read.
Marked* MarkOf(GameObject& object) {
    return static_cast<Marked*>(object.components()[0].get());
}

struct Case {
    const char* name;
    // Run after the object was destroyed and before the unload.
    std::function<void(Scene&, Target&)> after;
    bool before = false;    // a reference to the object is taken before its destroy
    bool counting = false;  // the object also has a Counting component
    bool withText = false;  // its component is a MarkedWithText
    int ends;               // destructor runs expected at the unload
};

TEST(UnloadTest, DestructorsRunWhereverTheyHaveWorkAndTheMemoryGoesBack) {
    const auto nothing = [](Scene&, Target&) {};
    const Case cases[] = {
        {"nothing after", nothing, false, false, false, 0},
        {"a reference before", nothing, true, false, false, 1},
        {"a component that counts", nothing, false, true, false, 1},
        {"a type that does not say so anew", nothing, false, false, true, 1},
        {"a reference to the object after",
         [](Scene&, Target& t) { t.objects.emplace_back(t.object); }, false, false, false, 1},
        {"a reference to the component after",
         [](Scene&, Target& t) { t.marks.emplace_back(MarkOf(*t.object)); }, false, false, false,
         1},
        {"a reference to its child's component after",
         [](Scene&, Target& t) { t.marks.emplace_back(MarkOf(*t.child)); }, false, false, false, 1},
        {"a component added after", [](Scene&, Target& t) { t.object->AddComponent<Marked>(); },
         false, false, false, 2},
        {"a child placed under it after",
         [](Scene& scene, Target& t) {
             // Enough children to move the list to a larger room.
             for (int i = 0; i < 9; ++i)
                 scene.CreateObject("late").transform().SetParent(&t.object->transform());
         },
         false, false, false, 1},
        {"a long name given after",
         [](Scene&, Target& t) {
             t.object->name = "a name far too long to be kept inside the string itself";
         },
         false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Scene& scene = engine.scene();
        GameObject& pattern = scene.CreateTemplate("tile");
        GameObject& child = scene.CreateObject("child", &pattern.transform());
        child.AddComponent<Marked>().value = 7;
        // Many copies, over several blocks; one of them is looked at.
        std::vector<GameObject*> copies;
        for (int i = 0; i < 400; ++i) copies.push_back(&scene.Instantiate(pattern));
        Target target{copies[200], &copies[200]->transform().GetChild(0)->gameObject(), {}, {}};
        if (c.counting) target.object->AddComponent<Counting>();
        if (c.withText) target.object->AddComponent<MarkedWithText>().value = 7;
        if (!c.counting && !c.withText) target.object->AddComponent<Marked>().value = 7;
        if (c.before) target.objects.emplace_back(target.object);
        engine.Step(1.0 / 30);
        for (GameObject* copy : copies) scene.Destroy(copy);
        engine.Step(1.0 / 30);
        gEnded = 0;
        c.after(scene, target);
        // Fields of the destroyed stay readable until the unload.
        for (const Ref<Marked>& m : target.marks) {
            EXPECT_FALSE(m);
            ASSERT_TRUE(m.readable());
            EXPECT_EQ(m.even_if_destroyed()->value, 7);
        }
        const int endedBefore = gEnded;
        scene.Unload();
        // The template's own child ends with its work, the copies not.
        EXPECT_EQ(gEnded - endedBefore, c.ends + 1);
        for (const Ref<GameObject>& o : target.objects) EXPECT_FALSE(o.readable());
        for (const Ref<Marked>& m : target.marks) EXPECT_FALSE(m.readable());
        // Every block given back but the one being filled.
        EXPECT_LE(scene.memoryBlockCount(), 1u);
    }
}

TEST(UnloadTest, SurvivorsInTheBlocksOfThePlainlyEndedStayWhole) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& pattern = scene.CreateTemplate("tile");
    pattern.AddComponent<Marked>().value = 3;
    std::vector<GameObject*> copies;
    std::vector<Ref<Marked>> kept;
    for (int i = 0; i < 600; ++i) {
        GameObject& copy = scene.Instantiate(pattern);
        copies.push_back(&copy);
        if (i % 50 == 0) {
            scene.DontDestroyOnLoad(copy);
            copy.GetComponent<Marked>()->value = i;
            kept.emplace_back(copy.GetComponent<Marked>());
        }
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        if (i % 50 != 0 && i % 3 == 0) scene.Destroy(copies[i]);
    }
    gEnded = 0;
    scene.Unload();
    // The destroyed ones and the others alike ended plainly (the template alone
    // ends with its work); the survivors live.
    EXPECT_EQ(gEnded, 1);
    ASSERT_EQ(kept.size(), 12u);
    for (size_t k = 0; k < kept.size(); ++k) {
        ASSERT_TRUE(kept[k]);
        EXPECT_EQ(kept[k]->value, static_cast<int>(k * 50));
        EXPECT_EQ(kept[k]->gameObject().name, "tile");
    }
    EXPECT_GE(scene.memoryBlockCount(), 2u);
    // The survivors, each with a reference, end with their work, the one
    // destroyed before the unload too.
    scene.Destroy(kept[0]->gameObject());
    scene.Unload(true);
    EXPECT_EQ(gEnded, 1 + 12);
    for (const Ref<Marked>& m : kept) EXPECT_FALSE(m.readable());
    EXPECT_LE(scene.memoryBlockCount(), 1u);
}

}  // namespace
}  // namespace hex
