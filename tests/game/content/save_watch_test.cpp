// The banner that says progress is not being saved: it shows while commits
// fail and goes once one gets through, and it never takes a press.

#include <gtest/gtest.h>

#include "game/content/notice.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"

namespace hex {
namespace {

// A device that refuses writes while `refuse` is set.
class FlakyBackend : public StoreBackend {
public:
    explicit FlakyBackend(bool* refuse) : refuse_(refuse) {}
    std::map<std::string, StoreValue> LoadAll() override { return {}; }
    bool Commit(const std::map<std::string, StoreValue>& batch) override {
        if (*refuse_) return false;
        for (const auto& [key, value] : batch) kept[key] = value;
        return true;
    }
    std::string Describe() const override { return "flaky device"; }
    std::map<std::string, StoreValue> kept;

private:
    bool* refuse_;
};

TEST(SaveWatch, ShowsWhileWritesFailAndGoesWhenOneLands) {
    bool refuse = false;
    Engine engine;
    auto backend = std::make_unique<FlakyBackend>(&refuse);
    FlakyBackend& device = *backend;
    Store& store = engine.Install<Store>(engine, std::move(backend));
    content::BuildSaveWatch(engine.scene());
    GameObject* banner = engine.scene().Find("saveWatchBanner");
    ASSERT_NE(banner, nullptr);
    for (const Graphic* graphic : banner->GetComponentsInChildren<Graphic>(true)) {
        EXPECT_FALSE(graphic->raycastTarget);
    }
    auto frameWithWrite = [&](int value) {
        store.SetInt("coins", value);
        engine.Step(1.0 / 30);  // the banner follows the commit at the end of the frame before
        engine.Step(1.0 / 30);
    };

    frameWithWrite(1);
    EXPECT_FALSE(banner->activeSelf());
    refuse = true;
    frameWithWrite(2);
    EXPECT_TRUE(store.failing());
    EXPECT_TRUE(banner->activeSelf());
    // A frame without writes changes nothing: the value still waits.
    engine.Step(1.0 / 30);
    EXPECT_TRUE(banner->activeSelf());
    refuse = false;
    frameWithWrite(3);
    EXPECT_FALSE(store.failing());
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(device.kept.at("coins"), StoreValue(int32_t{3}));
}

}  // namespace
}  // namespace hex
