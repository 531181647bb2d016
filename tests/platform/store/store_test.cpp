/*
 * Checks the store's own rules without a disk: reads are bound to a type, writes are visible at
 * once and gathered until the frame ends, and refused batches are retried. A recording back end
 * notes what it receives in a log shared with the test, which can thus look at it after the store
 * is gone. Most tests write through the store or a component, step the engine by one frame and
 * compare the batches that arrived.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/store/memory_backend.h"

namespace hex {
namespace {

using Entries = std::map<std::string, StoreValue>;

// What a back end was asked to do, kept outside it so it outlives the store.
struct BackendLog {
    std::vector<Entries> batches;  // every Commit call, failed ones included
    int failuresLeft = 0;          // the next this many commits fail
    Entries committed;
};

class RecordingBackend : public StoreBackend {
public:
    RecordingBackend(std::shared_ptr<BackendLog> log, Entries initial = {}) : log_(std::move(log)) {
        // Uses the member because the parameter has been moved from. A second back end on the same
        // log replaces the committed values but keeps the list of batches, so batch counts run on
        // across stores.
        log_->committed = std::move(initial);
    }
    Entries LoadAll() override { return log_->committed; }
    bool Commit(const Entries& batch) override {
        // Recorded before the failure check, so refused attempts are counted too. A refused batch
        // leaves the committed values untouched.
        log_->batches.push_back(batch);
        if (log_->failuresLeft > 0) {
            --log_->failuresLeft;
            return false;
        }
        // Merges key by key; keys missing from the batch keep their earlier value.
        for (const auto& [key, value] : batch) log_->committed[key] = value;
        return true;
    }
    std::string Describe() const override { return "recording"; }

private:
    std::shared_ptr<BackendLog> log_;
};

// Writes the given values from its per-frame call, once.
class Writer : public Component {
public:
    std::vector<std::pair<std::string, int32_t>> writes;
    void Update() override {
        Store& store = Engine::Current().Get<Store>();
        for (const auto& [key, value] : writes) store.SetInt(key, value);
        // Without this the component would write again in each later frame, and a frame meant to
        // be quiet would produce a batch.
        writes.clear();
    }
};

class StoreTest : public ::testing::Test {
protected:
    Store& InstallStore(Entries initial = {}) {
        // Passing the engine to the store ties its commits to the engine's frames; a store built
        // from a back end alone is committed by hand, as in the last test.
        return engine.Install<Store>(engine,
                                     std::make_unique<RecordingBackend>(log, std::move(initial)));
    }
    std::shared_ptr<BackendLog> log = std::make_shared<BackendLog>();
    Engine engine;
};

TEST_F(StoreTest, ReadsGiveTheStoredValueOnlyForItsOwnType) {
    Store& store = InstallStore();
    store.SetInt("i", -7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");

    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults are 11, 0.75 and "none"; a mismatched type or an absent key gives them.
    const Case cases[] = {
        {"i", -7, 0.75f, "none"},
        {"f", 11, 2.5f, "none"},
        {"s", 11, 0.75f, "text"},
        {"absent", 11, 0.75f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, 11), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, 0.75f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "none"), c.asString);
    }
}

TEST_F(StoreTest, AWriteOfAnotherTypeReplacesTheValue) {
    Store& store = InstallStore({{"coins", int32_t{40}}});
    EXPECT_EQ(store.GetInt("coins", 0), 40);
    store.SetString("coins", "many");
    // The fallback -1 differs from the old 40, so this shows that the number is gone and not
    // hidden behind the text.
    EXPECT_EQ(store.GetInt("coins", -1), -1);
    EXPECT_EQ(store.GetString("coins", ""), "many");
    engine.Step(1.0 / 30);
    EXPECT_EQ(log->committed.at("coins"), StoreValue(std::string("many")));
}

TEST_F(StoreTest, AWriteIsVisibleAtOnceAndReachesTheBackendAtTheEndOfItsFrame) {
    Store& store = InstallStore({{"level", int32_t{2}}});
    store.SetInt("level", 3);
    EXPECT_EQ(store.GetInt("level", 0), 3);
    EXPECT_TRUE(store.hasPending());
    // Nothing reaches the back end before the step, although the read above already gives 3.
    EXPECT_TRUE(log->batches.empty());
    EXPECT_EQ(log->committed.at("level"), StoreValue(int32_t{2}));

    engine.Step(1.0 / 30);
    ASSERT_EQ(log->batches.size(), 1u);
    EXPECT_EQ(log->batches[0], (Entries{{"level", int32_t{3}}}));
    EXPECT_FALSE(store.hasPending());

    // A frame without writes does not touch the backend.
    engine.Step(1.0 / 30);
    EXPECT_EQ(log->batches.size(), 1u);
}

TEST_F(StoreTest, AllWritesOfOneFrameLandInOneCommitWithTheLastValuePerKey) {
    Store& store = InstallStore();
    GameObject& a = engine.scene().CreateObject("a");
    GameObject& b = engine.scene().CreateObject("b");
    // Two writes to coins in one frame: the batch must carry 25, and the 10 never reaches the back
    // end.
    a.AddComponent<Writer>().writes = {{"coins", 10}, {"level", 1}, {"coins", 25}};
    b.AddComponent<Writer>().writes = {{"stateID", 4}};
    store.SetInt("early", 1);  // before the frame: still this frame's batch

    engine.Step(1.0 / 30);
    ASSERT_EQ(log->batches.size(), 1u);
    EXPECT_EQ(log->batches[0], (Entries{{"coins", int32_t{25}},
                                        {"early", int32_t{1}},
                                        {"level", int32_t{1}},
                                        {"stateID", int32_t{4}}}));

    a.GetComponent<Writer>()->writes = {{"level", 2}};
    engine.Step(1.0 / 30);
    ASSERT_EQ(log->batches.size(), 2u);
    // A batch holds what was written since the last successful commit, not a snapshot: coins,
    // early and stateID are absent here.
    EXPECT_EQ(log->batches[1], (Entries{{"level", int32_t{2}}}));
}

TEST_F(StoreTest, AFailedCommitKeepsItsWritesForTheNextOne) {
    Store& store = InstallStore();
    // Frame one offers coins and is refused; frame two offers coins with volume and is refused;
    // frame three has no new write, yet must send both again. That makes three batches, with the
    // last one accepted.
    log->failuresLeft = 2;
    store.SetInt("coins", 5);
    engine.Step(1.0 / 30);
    store.SetFloat("volume", 0.5f);
    engine.Step(1.0 / 30);
    // The game keeps reading its values while the backend refuses them.
    EXPECT_EQ(store.GetInt("coins", 0), 5);
    EXPECT_TRUE(store.hasPending());
    EXPECT_TRUE(log->committed.empty());

    engine.Step(1.0 / 30);
    ASSERT_EQ(log->batches.size(), 3u);
    EXPECT_EQ(log->batches[2], (Entries{{"coins", int32_t{5}}, {"volume", 0.5f}}));
    EXPECT_EQ(log->committed, log->batches[2]);
    EXPECT_FALSE(store.hasPending());
}

TEST_F(StoreTest, QuitCommitsWhatIsPendingAndDetachesFromTheEngine) {
    {
        // No frame is stepped in this scope, so the single batch can come only from the shutdown
        // at its end.
        Engine scoped;
        Store& store = scoped.Install<Store>(scoped, std::make_unique<RecordingBackend>(log));
        store.SetInt("level", 9);
    }
    ASSERT_EQ(log->batches.size(), 1u);
    EXPECT_EQ(log->committed.at("level"), StoreValue(int32_t{9}));

    // Replacing the store ends the old one; the engine's frame no longer reaches it.
    Store& first = InstallStore();
    first.SetInt("coins", 1);
    Store& second = InstallStore();
    // One batch from the scoped engine and one from the first store, whose pending coins are
    // committed as it is replaced. The following step adds none, since the second store has
    // nothing to write yet.
    ASSERT_EQ(log->batches.size(), 2u);
    engine.Step(1.0 / 30);
    EXPECT_EQ(log->batches.size(), 2u);
    second.SetInt("coins", 2);
    engine.Step(1.0 / 30);
    EXPECT_EQ(log->batches.size(), 3u);
}

TEST(MemoryStoreBackendTest, KeepsCommittedValuesForTheNextStore) {
    MemoryStoreBackend backend({{"stateID", int32_t{1}}});
    auto owned = std::make_unique<MemoryStoreBackend>(backend.entries());
    // The store takes ownership below, so this pointer is kept for looking inside and is valid
    // only while the store lives.
    MemoryStoreBackend* memory = owned.get();
    Store store(std::move(owned));
    EXPECT_EQ(store.GetInt("stateID", 0), 1);
    store.SetString("name", "x");
    store.Commit();
    // Nothing is pending the second time, so the back end is not called and its count stays at 1.
    store.Commit();
    EXPECT_EQ(memory->commitCount(), 1);
    EXPECT_EQ(memory->LoadAll(), (Entries{{"name", std::string("x")}, {"stateID", int32_t{1}}}));
}

}  // namespace
}  // namespace hex
