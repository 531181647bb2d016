// The browser's save: one localStorage record per commit, read back by the
// next start; a damaged record kept aside; a full quota keeps the writes
// pending until the browser takes them. localStorage is the stand-in of
// local_storage.js here.

#include <emscripten.h>
// EM_ASM names its arguments $0, $1.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/backends/web/web_storage.h"
#include "platform/backends/web/web_store.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"

// The JavaScript inside EM_ASM is not C++, and clang-format would break it
// (it splits !== in two), so this file keeps the layout it was written with.
// clang-format off
namespace hex {
namespace {

void StorageFull(bool full) {
    EM_ASM({ Module.storageFull = $0 !== 0; }, full ? 1 : 0);
}

class WebStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        EM_ASM({ localStorage.clear(); });
        StorageFull(false);
    }
    void TearDown() override { StorageFull(false); }

    static std::unique_ptr<Store> Open(const std::string& key = "hexland.save") {
        return std::make_unique<Store>(std::make_unique<WebStoreBackend>(key));
    }
    // The keys the page's storage holds that start with `prefix`.
    static std::vector<std::string> Keys(const std::string& prefix) {
        std::vector<std::string> out;
        const int count = EM_ASM_INT({ return localStorage.length; });
        for (int i = 0; i < count; ++i) {
            char* key = reinterpret_cast<char*>(static_cast<uintptr_t>(EM_ASM_INT({
                const k = localStorage.key($0);
                const size = lengthBytesUTF8(k) + 1;
                const out = _malloc(size);
                stringToUTF8(k, out, size);
                return out;
            }, i)));
            if (std::string(key).rfind(prefix, 0) == 0) out.push_back(key);
            free(key);
        }
        return out;
    }
};

TEST_F(WebStoreTest, CommittedValuesComeBackAtTheNextStartWithTheirTypes) {
    {
        auto store = Open();
        store->SetInt("level", 3);
        store->SetInt("coins", std::numeric_limits<int32_t>::min());
        store->SetFloat("volume", 0.1f);
        store->SetFloat("far", std::numeric_limits<float>::infinity());
        store->SetString("name", "Tr\xC3\xA4" "d \"quoted\"\nline");
        store->Commit();
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("level", 0), 3);
    EXPECT_EQ(store->GetInt("coins", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetFloat("volume", 0.0f), 0.1f);
    EXPECT_TRUE(std::isinf(store->GetFloat("far", 0.0f)));
    EXPECT_EQ(store->GetString("name", ""), "Tr\xC3\xA4" "d \"quoted\"\nline");
    // A key keeps its type: an integer read as a float is the default.
    EXPECT_EQ(store->GetFloat("level", -1.0f), -1.0f);
}

TEST_F(WebStoreTest, EachCommitIsOneWholeRecord) {
    auto store = Open();
    store->SetInt("a", 1);
    store->Commit();
    store->SetInt("b", 2);
    store->SetString("c", "x");
    store->Commit();
    EXPECT_EQ(Keys("hexland"), std::vector<std::string>{"hexland.save"});
    const auto record = nlohmann::json::parse(*web::StorageGet("hexland.save"));
    EXPECT_EQ(record["format"], 1);
    EXPECT_EQ(record["entries"].size(), 3u);
    EXPECT_EQ(record["entries"]["a"]["int"], 1);
    EXPECT_EQ(record["entries"]["c"]["string"], "x");
}

TEST_F(WebStoreTest, ADamagedRecordIsKeptAsideAndTheGameStartsClean) {
    const std::string damaged[] = {
        "not json", "[1,2]", "{\"format\":2,\"entries\":{}}", "{\"format\":1}", "{\"format\":1,\"entries\":",
    };
    for (const std::string& text : damaged) {
        EM_ASM({ localStorage.clear(); });
        web::StorageSet("hexland.save", text);
        auto backend = std::make_unique<WebStoreBackend>("hexland.save");
        const std::string aside = backend->setAsideKey();
        ASSERT_EQ(aside.rfind("hexland.save.damaged-", 0), 0u) << text;
        EXPECT_EQ(web::StorageGet(aside).value_or(""), text);
        EXPECT_FALSE(web::StorageGet("hexland.save").has_value()) << text;
        Store store(std::move(backend));
        EXPECT_TRUE(store.Entries().empty()) << text;
        store.SetInt("level", 1);
        store.Commit();
        EXPECT_EQ(Open()->GetInt("level", 0), 1) << text;
    }
    // A second damaged record in the same second never replaces the first one kept.
    EM_ASM({ localStorage.clear(); });
    web::StorageSet("hexland.save", "first");
    const std::string first = WebStoreBackend("hexland.save").setAsideKey();
    web::StorageSet("hexland.save", "second");
    const std::string second = WebStoreBackend("hexland.save").setAsideKey();
    EXPECT_NE(first, second);
    EXPECT_EQ(web::StorageGet(first).value_or(""), "first");
    EXPECT_EQ(web::StorageGet(second).value_or(""), "second");
}

TEST_F(WebStoreTest, EntriesOfTheWrongShapeAreIgnoredAndTheRestKept) {
    web::StorageSet("hexland.save",
                    R"({"format":1,"entries":{"level":{"int":2},"big":{"int":4294967296},"odd":{"int":"x"},)"
                    R"("two":{"int":1,"float":2},"f":{"float":1.5},"s":{"string":"ok"}}})");
    auto backend = std::make_unique<WebStoreBackend>("hexland.save");
    EXPECT_TRUE(backend->setAsideKey().empty());
    Store store(std::move(backend));
    const auto entries = store.Entries();
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(store.GetInt("level", 0), 2);
    EXPECT_EQ(store.GetFloat("f", 0.0f), 1.5f);
    EXPECT_EQ(store.GetString("s", ""), "ok");
}

TEST_F(WebStoreTest, AFullQuotaKeepsTheWritesUntilTheBrowserTakesThem) {
    auto store = Open();
    store->SetInt("level", 1);
    store->Commit();
    StorageFull(true);
    store->SetInt("level", 2);
    store->SetInt("coins", 50);
    store->Commit();
    EXPECT_TRUE(store->failing());
    EXPECT_TRUE(store->hasPending());
    EXPECT_EQ(store->GetInt("level", 0), 2);  // the game plays on with its values
    EXPECT_EQ(Open()->GetInt("level", 0), 1);  // the stored record is the last whole one
    StorageFull(false);
    store->Commit();
    EXPECT_FALSE(store->failing());
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("level", 0), 2);
    EXPECT_EQ(reopened->GetInt("coins", 0), 50);
}

}  // namespace
}  // namespace hex
// clang-format on
