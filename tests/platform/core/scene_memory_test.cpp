#include "platform/core/scene_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hex {
namespace {

TEST(SceneMemoryTest, BlocksGoBackWhenEverythingInThemIsReleased) {
    SceneMemory memory;
    struct Piece {
        char* at;
        size_t size;
    };
    std::vector<Piece> pieces;
    // Sizes and alignments like those of objects and components, over many blocks.
    const size_t sizes[] = {8, 24, 100, 333, 1000};
    const size_t aligns[] = {8, 16, 32, 64};
    for (int i = 0; i < 2000; ++i) {
        const size_t size = sizes[i % 5], align = aligns[i % 4];
        char* at = static_cast<char*>(memory.Allocate(size, align));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % align, 0u);
        std::memset(at, i & 0xff, size);
        pieces.push_back({at, size});
    }
    const size_t full = memory.blockCount();
    EXPECT_GT(full, 3u);
    // Nothing overlaps: every piece still holds what was written into it.
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t b = 0; b < pieces[i].size; ++b) {
            ASSERT_EQ(static_cast<unsigned char>(pieces[i].at[b]), i & 0xff);
        }
    }
    // Every other piece released: every block still holds something.
    for (size_t i = 0; i < pieces.size(); i += 2) SceneMemory::Release(pieces[i].at);
    EXPECT_EQ(memory.blockCount(), full);
    // The rest released: only the block being filled stays.
    for (size_t i = 1; i < pieces.size(); i += 2) SceneMemory::Release(pieces[i].at);
    EXPECT_EQ(memory.blockCount(), 1u);
    // It is filled again from its start.
    void* again = memory.Allocate(64, 64);
    EXPECT_EQ(memory.blockCount(), 1u);
    SceneMemory::Release(again);
}

TEST(SceneMemoryTest, APieceLiesRightAfterTheFillPointOrInABlockOfItsOwn) {
    struct Case {
        size_t size, align;
        bool refused;
    };
    const Case cases[] = {
        {1, 1, false},
        {3, 2, false},
        {12, 4, false},
        {24, 8, false},
        {40, 16, false},
        {100, 32, false},
        {280, 64, false},
        {0, 8, false},
        {8, 128, true},
        {8, 3, false},
        {8, 48, true},
        {16 * 1024, 64, false},
        {16 * 1024 + 1, 8, false},
        {SceneMemory::kBlockSize, 16, false},
        {size_t{1} << 33, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " aligned to " << c.align);
        // With a block being filled, and with none yet.
        for (bool filling : {true, false}) {
            SceneMemory memory;
            void* first = filling ? memory.Allocate(20, 8) : nullptr;
            const char* fill = memory.fillPoint();
            if (c.refused) {
                EXPECT_THROW(memory.Allocate(c.size, c.align), std::bad_alloc);
                EXPECT_EQ(memory.fillPoint(), fill);
                SceneMemory::Release(first);
                continue;
            }
            char* at = static_cast<char*>(memory.Allocate(c.size, c.align));
            const size_t align = std::max<size_t>(c.align, 4);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % align, 0u);
            std::memset(at, 7, c.size);
            // What fits the block being filled goes there (an alignment under
            // 4 is taken as 4), a large piece that does not gets a block of its own.
            if (filling && c.size < SceneMemory::kBlockSize / 2) {
                // Its 8 marking bytes, then at most the alignment's padding.
                EXPECT_GE(at, fill + 8);
                EXPECT_LT(at, fill + 8 + align);
                EXPECT_EQ(memory.blockCount(), 1u);
                EXPECT_EQ(memory.fillPoint(), at + c.size);
            } else if (filling) {
                EXPECT_EQ(memory.blockCount(), 2u);
                EXPECT_EQ(memory.fillPoint(), fill) << "the block being filled stays";
            }
            SceneMemory::Release(at);
            SceneMemory::Release(first);
        }
    }
}

TEST(SceneMemoryTest, ALargePieceHasItsOwnBlockAndOutlivesItsMemory) {
    void* large = nullptr;
    {
        SceneMemory memory;
        void* small = memory.Allocate(16, 16);
        large = memory.Allocate(SceneMemory::kBlockSize, 16);
        std::memset(large, 1, SceneMemory::kBlockSize);
        EXPECT_EQ(memory.blockCount(), 2u);
        SceneMemory::Release(small);
        EXPECT_EQ(memory.blockCount(), 2u);  // the small one's block is the current one
    }
    // A piece released after its SceneMemory is gone still frees its block (the
    // leak checker of the sanitizer build sees it).
    SceneMemory::Release(large);
}

int gEnded = 0;

struct Extra {
    virtual ~Extra() = default;
    int padding[5] = {1, 2, 3, 4, 5};
};

// The component is not the first base: it does not start where the object does.
struct Mixed : Extra, Component {
    std::string text = std::string(100, 'x');  // memory of its own, freed by its destructor
    ~Mixed() override { ++gEnded; }
};

struct Refuses : Component {
    Refuses() { throw std::runtime_error("refused"); }
};

TEST(SceneMemoryTest, ObjectsAndComponentsEndWithTheirSceneAndSurvivorsStay) {
    gEnded = 0;
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& keeper = scene.CreateObject("keeper");
    keeper.AddComponent<Mixed>().text = "kept";
    scene.DontDestroyOnLoad(keeper);
    GameObject& level = scene.CreateObject("level");
    GameObject& tile = scene.CreateObject("tile", &level.transform());
    tile.AddComponent<Mixed>();
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 3000; ++i) made.emplace_back(&scene.Instantiate(tile, &level.transform()));
    EXPECT_THROW(tile.AddComponent<Refuses>(), std::runtime_error);
    EXPECT_EQ(tile.components().size(), 1u);
    engine.Step(1.0 / 30);
    EXPECT_EQ(gEnded, 0);

    scene.Unload();
    EXPECT_EQ(gEnded, 3001);
    for (const Ref<GameObject>& ref : made) ASSERT_EQ(ref.even_if_destroyed(), nullptr);
    ASSERT_TRUE(keeper.alive());
    EXPECT_EQ(keeper.GetComponent<Mixed>()->text, "kept");
    EXPECT_EQ(scene.Find("keeper"), &keeper);

    // The next level is made in the same memory, beside the survivor.
    GameObject& next = scene.CreateObject("next");
    next.AddComponent<Mixed>();
    EXPECT_EQ(scene.Find("next"), &next);
    scene.Unload(true);
    EXPECT_EQ(gEnded, 3003);
}

std::vector<int> gWoken;
std::vector<int> gGone;

// A numbered component; with `more`, its Awake adds that many after it, so that
// the list grows past the room inside the object while it is being walked.
struct Numbered : Component {
    explicit Numbered(int n = 0, int m = 0) : number(n), more(m) {}
    Numbered(const Numbered&) = default;
    ~Numbered() override { gGone.push_back(number); }
    int number;
    int more;
    void Awake() override {
        gWoken.push_back(number);
        for (int i = 1; i <= more; ++i) gameObject().AddComponent<Numbered>(number + i);
    }
};

std::vector<int> Numbers(const GameObject& o) {
    std::vector<int> out;
    for (const ComponentPtr& c : o.components()) out.push_back(static_cast<Numbered&>(*c).number);
    return out;
}

std::vector<int> Count(int from, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(from + i);
    return out;
}

TEST(SceneMemoryTest, ComponentsKeepTheirOrderWhereverTheListKeepsThem) {
    for (int count : {1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(count);
        gWoken.clear();
        gGone.clear();
        {
            Engine engine;
            Scene& scene = engine.scene();
            GameObject& pattern = scene.CreateTemplate("pattern");
            GameObject& child = scene.CreateObject("child", &pattern.transform());
            for (int i = 0; i < count; ++i) {
                pattern.AddComponent<Numbered>(i);
                child.AddComponent<Numbered>(100 + i);
            }
            GameObject& copy = scene.Instantiate(pattern);
            GameObject& copiedChild = copy.transform().GetChild(0)->gameObject();
            EXPECT_EQ(Numbers(copy), Count(0, count));
            EXPECT_EQ(Numbers(copiedChild), Count(100, count));
            std::vector<int> woken = Count(0, count);
            for (int n : Count(100, count)) woken.push_back(n);
            EXPECT_EQ(gWoken, woken) << "parents first, each object's in order";
            // Added to a copy later, after what it copied.
            copy.AddComponent<Numbered>(count);
            EXPECT_EQ(Numbers(copy), Count(0, count + 1));

            // Added while the first one wakes: the walk by index sees them all.
            gWoken.clear();
            GameObject& live = scene.CreateObject("live");
            live.AddComponent<Numbered>(200, count);
            EXPECT_EQ(gWoken, Count(200, count + 1));
            EXPECT_EQ(Numbers(live), Count(200, count + 1));
            EXPECT_EQ(live.GetComponent<Numbered>()->number, 200);

            gGone.clear();
            scene.Destroy(copy);
            engine.Step(1.0 / 30);
            scene.Unload();
            // The template's objects, then the copy's, each object's in order.
            std::vector<int> gone = Count(0, count);
            for (int n : Count(100, count)) gone.push_back(n);
            for (int n : Count(0, count + 1)) gone.push_back(n);
            for (int n : Count(100, count)) gone.push_back(n);
            const std::vector<int> liveGone = Count(200, count + 1);
            std::vector<int> copyGone;
            std::vector<int> liveSeen;
            for (int n : gGone) (n >= 200 ? liveSeen : copyGone).push_back(n);
            EXPECT_EQ(liveSeen, liveGone);
            EXPECT_EQ(copyGone, gone);
        }
    }
}

// Copies and destroys from inside the hooks of a copy and a destroy, each of a
// whole tree, as deep as `depth` says.
struct Nester : Component {
    int depth = 0;
    GameObject* pattern = nullptr;
    GameObject* doomed = nullptr;
    void Awake() override {
        if (depth <= 0) return;
        scene().Instantiate(*pattern, &transform());
    }
    void OnDestroy() override {
        if (doomed) scene().Destroy(doomed);
    }
};

TEST(SceneMemoryTest, TreeWalksInsideHooksOfOtherWalksSeeWholeTrees) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& pattern = scene.CreateTemplate("pattern");
    scene.CreateObject("a", &pattern.transform());
    scene.CreateObject("b", &pattern.transform());
    pattern.AddComponent<Nester>();
    GameObject& outer = scene.CreateTemplate("outer");
    scene.CreateObject("c", &outer.transform());
    Nester& nester = scene.CreateObject("d", &outer.transform()).AddComponent<Nester>();
    nester.depth = 1;
    nester.pattern = &pattern;
    GameObject& doomed = scene.CreateObject("doomed");
    scene.CreateObject("doomed child", &doomed.transform());
    nester.doomed = &doomed;

    GameObject& copy = scene.Instantiate(outer);
    ASSERT_EQ(copy.transform().childCount(), 2u);
    Transform& d = *copy.transform().GetChild(1);
    ASSERT_EQ(d.childCount(), 1u);  // the pattern's copy made by Awake
    EXPECT_EQ(d.GetChild(0)->childCount(), 2u);
    EXPECT_EQ(scene.liveObjectCount(), 3u + 3u + 2u);

    Ref<GameObject> doomedChild(&doomed.transform().GetChild(0)->gameObject());
    scene.Destroy(copy);  // OnDestroy destroys the other tree
    EXPECT_FALSE(doomed.alive());
    EXPECT_FALSE(doomedChild);
    EXPECT_EQ(scene.liveObjectCount(), 0u);
}

TEST(SceneMemoryTest, ALongListsRoomWaitsForTheNextListOfItsSize) {
    using List = std::vector<uint64_t, ListAllocator<uint64_t>>;
    constexpr size_t kLong = ListMemory::kLeastKeptBytes / sizeof(uint64_t);
    const size_t keptBefore = ListMemory::keptBytes();
    const uint64_t* firstRoom = nullptr;
    {
        List list;
        for (uint64_t i = 0; i < 3 * kLong; ++i) list.push_back(i * 7);
        for (uint64_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i], i * 7);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(list.data()) % 64, 0u);
        firstRoom = list.data();
    }
    // The rooms it grew through and its last one wait, nothing shorter.
    const size_t kept = ListMemory::keptBytes() - keptBefore;
    EXPECT_GE(kept, 4 * ListMemory::kLeastKeptBytes);
    EXPECT_EQ(kept % ListMemory::kLeastKeptBytes, 0u);
    {
        // The same list made again lives in the same room at its end, and holds
        // what it is given.
        List again;
        for (uint64_t i = 0; i < 3 * kLong; ++i) again.push_back(i + 1);
        EXPECT_EQ(again.data(), firstRoom);
        for (uint64_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], i + 1);
        // A list of another size takes none of them.
        List other(kLong + 1, 5);
        EXPECT_NE(other.data(), firstRoom);
        EXPECT_EQ(other.back(), 5u);
    }
    // However many are let go of, no more than the bound waits.
    constexpr size_t kRoom = 2 * 1024 * 1024;
    std::vector<void*> rooms;
    for (size_t i = 0; i < ListMemory::kMostKeptBytes / kRoom + 2; ++i)
        rooms.push_back(ListMemory::Allocate(kRoom));
    for (void* room : rooms) ListMemory::Release(room, kRoom);
    EXPECT_LE(ListMemory::keptBytes(), ListMemory::kMostKeptBytes);
}

TEST(SceneMemoryTest, ALargePiecesBlockIsReusedByTheNextSceneAndHoldsWhatItIsGiven) {
    const size_t size = 3 * SceneMemory::kBlockSize;
    char* first = nullptr;
    const size_t keptBefore = ListMemory::keptBytes();
    {
        SceneMemory memory;
        first = static_cast<char*>(memory.Allocate(size, 8));
        std::memset(first, 1, size);
        SceneMemory::Release(first);
    }
    EXPECT_GT(ListMemory::keptBytes(), keptBefore + size);
    SceneMemory memory;
    char* again = static_cast<char*>(memory.Allocate(size, 8));
    EXPECT_EQ(again, first);
    std::memset(again, 2, size);
    void* small = memory.Allocate(16, 16);
    EXPECT_EQ(static_cast<unsigned char>(again[size - 1]), 2u);
    SceneMemory::Release(small);
    SceneMemory::Release(again);
}

TEST(SceneMemoryTest, AReferenceOutlivesItsEngine) {
    Ref<GameObject> object;
    {
        Engine engine;
        for (int i = 0; i < 5000; ++i) object = Ref<GameObject>(&engine.scene().CreateObject("o"));
        engine.scene().Unload();
        for (int i = 0; i < 5000; ++i) object = Ref<GameObject>(&engine.scene().CreateObject("p"));
        EXPECT_TRUE(object);
    }
    EXPECT_FALSE(object);
    EXPECT_EQ(object.even_if_destroyed(), nullptr);
}

}  // namespace
}  // namespace hex
