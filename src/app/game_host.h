#pragma once
// One running game: the engine with its services on the headless or the real
// back ends, the authored data, and the game scene. The window app, the
// automation runner and the flow tests all drive the game through it.

#include <memory>
#include <string>

#include "game/content/game_data.h"
#include "platform/core/engine.h"
#include "platform/store/save_lock.h"

namespace hex::app {

struct HostConfig {
    bool headless = true;    // fixed clock, recorded sounds and haptics, no devices
    uint64_t seed = 1;       // the one random generator's seed
    std::string savePath;    // store file; empty: memory when headless, else the player's save
    std::string dataDir;     // empty: the default data folder
    int screenWidth = 1080;  // screen pixels the game lays out for
    int screenHeight = 1920;
    bool showFps = false;  // switch the saved frame counter setting on before the first scene
};

// Why `path` cannot be a save file because it names a folder ("" when it can).
std::string SaveFolderProblem(const std::string& path);

class GameHost {
public:
    GameHost();
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Installs the services, reads the data and loads the game scene. On a fault
    // returns false with a one-line message.
    bool Start(const HostConfig& config, std::string* error);
    // The same with data already read (benchmarks and tests of other maps).
    bool Start(const HostConfig& config, content::GameData data, std::string* error);
    // The same with data read once and shared, unchanged, by every start that
    // is given it (no copy a start).
    bool Start(const HostConfig& config, std::shared_ptr<const content::GameData> data,
               std::string* error);

    Engine& engine() { return *engine_; }
    const content::GameData& data() const { return *data_; }
    const HostConfig& config() const { return config_; }
    // The folder of the save file, where the analytics file and screenshots go
    // (the player's data folder when the save is kept in memory).
    const std::string& filesDir() const { return filesDir_; }

    // Runs one frame of `seconds` real time (the headless clock: 1/30 s).
    void Frame(double seconds = 1.0 / 30.0);
    // Loads the game scene again now, as a restart does.
    void Reload();
    // Writes what is pending to the store (also done at the end of every frame).
    void Flush();

    static constexpr double kHeadlessFrame = 1.0 / 30.0;

private:
    HostConfig config_;
    std::string filesDir_;
    std::shared_ptr<const content::GameData> data_ = std::make_shared<const content::GameData>();
    std::string notice_;  // for the player over the first scene, when the save could not be used
    SaveLock saveLock_;   // held while the game plays on its save file; goes after the engine
    std::unique_ptr<Engine> engine_;
};

}  // namespace hex::app
