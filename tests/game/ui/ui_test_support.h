#pragma once
// Headless rigs for the interface tests, seeded and on the in-memory store:
// - Game: the whole game scene from the shipped data, as the app runs it;
// - UiRig: only the interface panels (the real builder) with the controllers
//   they talk to, the merge controller idle, so a test drives one operation.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/content/game_data.h"
#include "game/content/scene_builder.h"
#include "game/content/scene_context.h"
#include "game/level/level_generator.h"
#include "game/level/level_info.h"
#include "game/merge/merge_game_play.h"
#include "game/services/analytics.h"
#include "game/services/game_manager.h"
#include "game/ui/ui_controller.h"
#include "game/ui/upgrade_element_button.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "platform/fx/particles.h"
#include "platform/input/input.h"
#include "platform/input/pointer_colliders.h"
#include "platform/physics/physics.h"
#include "platform/services/analytics_client.h"
#include "platform/services/engine_services.h"
#include "platform/services/haptics.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/widgets.h"

namespace hex::testing_uiflow {

constexpr double kFrame = 1.0 / 30.0;
using Saved = std::map<std::string, StoreValue>;

// The engine services of a headless run, with `saved` as the earlier progress.
inline void InstallHeadless(Engine& engine, Saved saved) {
    ServiceBackends backends;
    backends.store = std::make_unique<MemoryStoreBackend>(std::move(saved));
    InstallEngineServices(engine, std::move(backends));
}

inline content::GameData ShippedData() {
    content::GameData data;
    std::string error;
    EXPECT_TRUE(content::LoadGameData(HEXLAND_TEST_DATA_DIR, &data, &error)) << error;
    return data;
}

// The process-wide slots and events outlive an engine; each test starts clean.
inline void ClearProcessState() {
    UIController::OnExitCardPanel.Clear();
    Analytics::instance.Clear();
    Log::Clear();
}

// What both rigs offer.
struct RigBase {
    Engine engine;

    Store& store() { return engine.Get<Store>(); }
    MemoryStoreBackend& saved() { return static_cast<MemoryStoreBackend&>(store().backend()); }
    Haptics& haptics() { return engine.Get<Haptics>(); }
    AnalyticsClient& analytics() { return engine.Get<AnalyticsClient>(); }
    UIController& ui() { return *UIController::instance.get(); }
    GameManager& game() { return *GameManager::instance.get(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // Runs whole frames until `seconds` of game time have passed.
    void Seconds(double seconds) {
        const double end = engine.time().time + seconds - 1e-6;
        while (engine.time().time < end) engine.Step(kFrame);
    }
    int StoredInt(const std::string& key, int fallback = -999) {
        return store().GetInt(key, fallback);
    }
    // The first live object of that name in the scene.
    GameObject& Object(const std::string& name) {
        GameObject* object = engine.scene().Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    bool Shown(const std::string& name) { return Object(name).activeInHierarchy(); }
    // Presses and releases the pointer over a named element, one frame each.
    void Tap(const std::string& name) {
        const RectTransform* rect = Object(name).GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        const glm::vec2 at = RectTransformUtility::ElementScreenCenter(*rect);
        engine.Get<Input>().FeedPointerDown(at);
        engine.Step(kFrame);
        engine.Get<Input>().FeedPointerUp(at);
        engine.Step(kFrame);
    }
    // Counts the live copies of a template under a parent.
    int CopiesUnder(const Ref<GameObject>& parent, const std::string& name) {
        int n = 0;
        for (GameObject* child : parent->transform().children()) n += child->name == name;
        return n;
    }
    std::vector<HapticPreset> Presets() {
        std::vector<HapticPreset> out;
        for (const HapticRecord& r : haptics().played()) out.push_back(r.preset);
        return out;
    }
};

// The whole game, started as the app starts it.
struct Game : RigBase {
    content::GameData data;

    explicit Game(Saved saved = {}, uint64_t seed = 7) {
        ClearProcessState();
        engine.random().Seed(seed);
        InstallHeadless(engine, std::move(saved));
        data = ShippedData();
        engine.RegisterScene(content::kGameSceneName,
                             [this](Scene& scene) { content::BuildGameScene(scene, data); });
        engine.LoadScene(content::kGameSceneName);
        Frames(2);  // the first frames of the scene and of the level object
    }
    ~Game() { ClearProcessState(); }

    MergeGamePlay& merge() { return *MergeGamePlay::instance.get(); }
    // Loads the scene again at the end of the next frame, as a restart does.
    void Reload() {
        engine.RequestSceneLoad(content::kGameSceneName);
        Frames(3);
    }
};

// The interface alone: the real panels, an idle merge controller (its first
// frame is skipped), the game manager and analytics; no map, no board.
struct UiRig : RigBase {
    content::GameData data;
    MergeGamePlay* merge = nullptr;

    explicit UiRig(Saved saved = {}) {
        ClearProcessState();
        InstallHeadless(engine, std::move(saved));
        data = ShippedData();
        Scene& scene = engine.scene();
        GameManager& manager = scene.CreateObject("GameManager").AddComponent<GameManager>();
        manager.vibrationDelay = 0.2f;
        merge = &scene.CreateObject("MergeGamePlay").AddComponent<MergeGamePlay>();
        merge->SetEnabled(false);
        merge->upgradeElementPriceRate = 50;
        for (const content::ElementDef& def : data.elements) {
            Element element;
            element.ID = def.id;
            element.tileType = def.tileType;
            merge->allElementList.push_back(element);
        }
        UIController& controller = scene.CreateObject("UIController").AddComponent<UIController>();
        scene.CreateObject("Analytics").AddComponent<Analytics>();
        content::SceneContext context{scene, data,     merge, &controller, {},
                                      {},    &manager, {},    {},          {}};
        content::BuildUi(context);
        controller._mergeGamePlay = merge;
        Frames(1);
    }
    ~UiRig() { ClearProcessState(); }

    UpgradeElementButton& Card(size_t index) { return *ui().upgradeElementButtonList.at(index); }
};

}  // namespace hex::testing_uiflow
