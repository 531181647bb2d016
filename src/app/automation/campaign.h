#pragma once
// The whole campaign played by the bot, as a player who plays on and spends
// coins on upgrades would, with what it earned, unlocked and bought, level by
// level: the balance report of the campaign.

#include <iosfwd>
#include <string>
#include <vector>

namespace hex::app {

class Runner;
class GameHost;

struct CampaignLevel {
    int n = 0;      // 1 for the first level played
    int state = 0;  // the saved state
    std::string stateName;
    int level = 0;  // within the state
    int areaHexes = 0;
    int outOfView = 0;  // hexagons of the area off the open land of the screen
    std::vector<std::string> elements;
    double seconds = 0.0;  // game seconds from the load to the level-end save
    int stars = 0;
    int reward = 0;
    int coins = 0;                    // held after the reward and what was bought after the level
    std::string unlocked;             // the element this win unlocked, if any
    std::vector<std::string> bought;  // upgrades bought after this level ("Farm 1")
};

struct CampaignElement {
    std::string name;
    int firstSeen = -1;         // the level (n) that first played it, -1 never
    int unlocked = -1;          // the level whose win unlocked it, 0 from the start, -1 never
    int upgrade[2] = {-1, -1};  // the level after which level 1 and 2 were bought, -1 never
};

struct CampaignReport {
    std::vector<CampaignLevel> levels;
    std::vector<CampaignElement> elements;
    double seconds = 0.0;  // game seconds of the whole campaign
    int passes = 0;        // completed passes stored at the end
};

// Plays every level of the campaign from where the store stands (a fresh
// store plays it all), buying upgrades, and fills *report. False on a
// soft-lock, with the reason in *error.
bool PlayCampaign(Runner& runner, GameHost& host, CampaignReport* report, std::string* error);

// The per-level and the per-element tables, and a summary.
void PrintCampaignReport(const CampaignReport& report, std::ostream& out);

}  // namespace hex::app
