// Saves that no play could have written (values out of range, flags that
// disagree with the level, land records of no kind) still give a game that
// loads and can be played on: the bot plays three levels on each and fails on
// a soft-lock. Each seed draws its own mix of damaged values.
//
// HEXLAND_DAMAGED_SAVES sets the number of saves (40 unless given).

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation/runner.h"
#include "app/game_host.h"
#include "platform/core/log.h"

namespace hex::app {
namespace {

// A script that stores a random damaged mix, reloads and lets the bot play.
std::string DamagedSaveScript(unsigned seed) {
    std::mt19937 random(seed);
    auto chance = [&](double p) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
    };
    auto pick = [&](const std::vector<long long>& values) {
        return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
    };
    const struct {
        const char* key;
        std::vector<long long> values;
    } keys[] = {
        {"level", {-3, 0, 1, 2, 3, 4, 5, 9, 2147483647, -2147483648LL}},
        {"stateID", {-1, 0, 1, 2, 7, 2147483647}},
        {"coins", {-100, 0, 20, 99, 100, 5000, 2147483647, -2147483648LL}},
        {"mergeTutorial_", {0, 1, -1, 5}},
        {"enterCardGameAtStart_", {0, 1, -4, 3}},
        {"enterCardPanelTutprial_", {0, 1, 9}},
        {"cardPanelTutorial_", {0, 1, -2}},
        {"unlockElementPercentage_", {-50, 0, 40, 99, 100, 150, 2147483647}},
        {"vibration", {0, 1, 7}},
        {"sound", {0, 1, -1}},
    };
    std::ostringstream script;
    for (const auto& k : keys) {
        if (chance(0.6)) script << "set-int " << k.key << " " << pick(k.values) << "\n";
    }
    for (int type = 0; type <= 13; ++type) {
        if (chance(0.3)) {
            script << "set-int element_" << type << "_level_ "
                   << pick({-9, -1, 0, 1, 2, 3, 7, 2147483647}) << "\n";
        }
    }
    for (int hexagon = 1; hexagon < 40; ++hexagon) {
        if (chance(0.1)) {
            script << "set-int state_0_hexagon_id_" << hexagon << "type_ "
                   << pick({-1, 0, 1, 2, 5, 12, 13, 99}) << "\n";
        }
    }
    script << "reload\nframes 3\nbot 3\n";
    return script.str();
}

TEST(DamagedSaves, EveryOneLoadsAndPlaysOn) {
    const char* given = std::getenv("HEXLAND_DAMAGED_SAVES");
    const long saves = given && *given ? std::strtol(given, nullptr, 10) : 40;
    Log::SetEcho(false);
    for (long seed = 1; seed <= saves; ++seed) {
        const std::string script = DamagedSaveScript(static_cast<unsigned>(seed));
        HostConfig config;
        config.seed = static_cast<uint64_t>(seed);
        config.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
        GameHost host;
        std::string error;
        ASSERT_TRUE(host.Start(config, &error)) << error;
        std::ostringstream out, err;
        const int status = RunScript(host, script, out, err);
        EXPECT_EQ(status, 0) << "save " << seed << ":\n" << script << err.str();
        if (status != 0) break;
    }
    Log::SetEcho(true);
}

}  // namespace
}  // namespace hex::app
