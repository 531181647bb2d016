/*
 * Sets up one game, steps it and tears it down. The Start overloads lead into the one that takes
 * shared data, which checks the save path, takes its lock, opens the back ends, installs the
 * services and loads the scene. Start must have returned true before Frame, Reload or Flush, since
 * they use engine_ without a check. The scene is built by a registered callback that reads data_
 * and notice_ from the host, so every reload builds it from the same data.
 */
#include "app/game_host.h"

#include <filesystem>

#include "game/content/notice.h"
#include "game/content/scene_builder.h"
#include "game/model/game_preferences.h"
#include "platform/audio/audio.h"
#include "platform/backends/sdl/sdl_audio.h"
#include "platform/backends/sdl/sdl_haptics.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/web/web_services.h"
#include "platform/backends/web/web_store.h"
#else
#include "platform/backends/sqlite/sqlite_store.h"
#endif
#include "platform/core/log.h"
#include "platform/services/analytics_client.h"
#include "platform/services/engine_services.h"
#include "platform/store/memory_backend.h"
#include "platform/store/paths.h"
#include "platform/store/save_lock.h"
#include "platform/store/store.h"

namespace hex::app {
namespace {

#ifdef __EMSCRIPTEN__
// The save in the browser's storage (`key`), and what the player should hear
// of it when it could not be used as it was (the log has the details).
std::unique_ptr<StoreBackend> OpenSave(const std::string& key, std::string* notice) {
    // A back end is returned even when the save was set aside or cannot be written, so the game
    // starts anyway. *notice is left alone when neither holds, and a save set aside takes
    // precedence over one that is not writable.
    auto save = std::make_unique<WebStoreBackend>(key);
    if (!save->setAsideKey().empty()) {
        *notice =
            "Your saved game could not be read,\nso a new game has begun. The old save\nwas kept "
            "as " +
            save->setAsideKey();
    } else if (!save->writable()) {
        *notice =
            "Your progress cannot be saved just now:\nthis browser keeps no storage for the "
            "page.\nThe game keeps trying as you play.";
    }
    return save;
}
#else
// The save file, and what the player should hear of it when it could not be
// used as it was (the log has the details).
std::unique_ptr<StoreBackend> OpenSave(const std::string& path, std::string* notice) {
    // The same order of checks as for the browser's save. Only the file name goes into the notice,
    // not its folder.
    auto save = std::make_unique<SqliteStoreBackend>(path);
    if (!save->setAsidePath().empty()) {
        *notice =
            "Your saved game could not be read,\nso a new game has begun. The old file\nwas kept "
            "as " +
            std::filesystem::path(save->setAsidePath()).filename().string();
    } else if (!save->writable()) {
        *notice =
            "Your progress cannot be saved just now:\nthe save file cannot be written.\nThe game "
            "keeps trying as you play.";
    }
    return save;
}
#endif

}  // namespace

std::string SaveFolderProblem(const std::string& path) {
    std::error_code error;
    // The error_code form does not throw. A missing file, an empty path or a failed query all
    // count as no folder and give "". For a folder "saves" the message suggests save.db inside it.
    if (!std::filesystem::is_directory(path, error)) return "";
    return path + " is a folder; give the path of a file (for example " +
           (std::filesystem::path(path) / "save.db").string() + ")";
}

GameHost::GameHost() = default;

// The pending writes must be committed while the engine still exists, because Flush reaches the
// store through it. After a Start that failed early there is no engine and nothing to write.
GameHost::~GameHost() {
    if (engine_) {
        Flush();
        engine_.reset();
    }
}

bool GameHost::Start(const HostConfig& config, std::string* error) {
    const std::string dataDir = config.dataDir.empty() ? content::DefaultDataDir() : config.dataDir;
    content::GameData data;
    // The data is read before anything else, so a failure here leaves the host untouched.
    if (!content::LoadGameData(dataDir, &data, error)) return false;
    return Start(config, std::move(data), error);
}

bool GameHost::Start(const HostConfig& config, content::GameData data, std::string* error) {
    return Start(config, std::make_shared<const content::GameData>(std::move(data)), error);
}

bool GameHost::Start(const HostConfig& config, std::shared_ptr<const content::GameData> data,
                     std::string* error) {
    if (!data) {
        *error = "no game data to start on";
        return false;
    }
    // The host keeps its own share of the data because the scene callback reads it at every load,
    // long after this call.
    config_ = config;
    data_ = std::move(data);
    // A path that is given wins even when headless. Without one, a headless game gets an empty
    // path, which below means a store in memory and no lock.
    const std::string savePath = !config.savePath.empty() ? config.savePath
                                 : config.headless        ? std::string()
                                                          : DefaultSavePath();
    if (std::string why = SaveFolderProblem(savePath); !why.empty()) {
        *error = why;
        return false;
    }
#ifndef __EMSCRIPTEN__
    // A page's storage has no lock file to take.
    if (!savePath.empty() && !saveLock_.Take(savePath, error)) return false;
#endif

    // A bare "save.db" has no parent folder, so filesDir_ becomes "."; "games/save.db" gives
    // "games". This must be settled before the analytics file is placed in it.
    if (savePath.empty()) {
        filesDir_ = config.headless ? std::string() : PlayerDataDir();
    } else {
        const std::filesystem::path folder = std::filesystem::path(savePath).parent_path();
        filesDir_ = folder.empty() ? "." : folder.string();
    }

    engine_ = std::make_unique<Engine>();
    Engine& engine = *engine_;
    // Seeded before any scene is built, so that draws made during the build follow from the seed
    // too.
    engine.random().Seed(config.seed);

    ServiceBackends backends;
    if (!savePath.empty()) {
        backends.store = OpenSave(savePath, &notice_);
    } else {
        backends.store = std::make_unique<MemoryStoreBackend>();
    }
    if (!config.headless) {
#ifdef __EMSCRIPTEN__
        backends.haptics = std::make_unique<WebHaptics>();
        backends.analytics = std::make_unique<WebAnalyticsBackend>();
#else
        backends.haptics = std::make_unique<SdlHaptics>();
        backends.analytics = std::make_unique<FileAnalyticsBackend>(
            (std::filesystem::path(filesDir_) / "analytics.jsonl").string());
#endif
    }
    InstallEngineServices(engine, std::move(backends), config.screenWidth, config.screenHeight);
    // Must follow InstallEngineServices, since it asks the engine for the Audio service.
    if (!config.headless) StartSdlAudio(engine.Get<Audio>());
    // Written to the store before the scene loads. False writes nothing, so a counter switched on
    // earlier stays on.
    if (config.showFps) engine.Get<Store>().SetInt(GamePreferences::fpsCounter, 1);

    // The callback holds `this`, so the engine must not outlive the host. It runs again on later
    // loads, when notice_ is already empty.
    engine.RegisterScene(content::kGameSceneName, [this](Scene& scene) {
        content::BuildGameScene(scene, *data_);
        content::BuildSaveWatch(scene);
        content::BuildPauseVeil(scene);
        // A notice about the save is shown once, over the first scene.
        content::BuildNotice(scene, notice_);
        notice_.clear();
    });
    engine.LoadScene(content::kGameSceneName);
    return true;
}

void GameHost::Frame(double seconds) {
    engine_->Step(seconds);
}

// Engine, services and store stay as they are, and the random generator is not seeded again here.
void GameHost::Reload() {
    engine_->LoadScene(content::kGameSceneName);
}

// Does nothing when the engine has no Store.
void GameHost::Flush() {
    if (Store* store = engine_->Find<Store>()) store->Commit();
}

}  // namespace hex::app
