/*
 * Plays the levels left in the current pass with a spending Bot and condenses its JSON lines into
 * a report, which is printed separately as text tables. PlayCampaign first lists the elements and
 * their starting levels, then collects through a callback that the bot runs for each line it
 * emits. The order of lines carries meaning: writes of a level's end arrive before its "saved"
 * line and count toward that level, while purchases arrive after it and are attached to the level
 * just won.
 */
#include "app/automation/campaign.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "app/automation/bot.h"
#include "app/automation/runner.h"
#include "app/game_host.h"
#include "game/level/level_generator.h"
#include "game/merge/merge_game_play.h"
#include "game/model/game_preferences.h"
#include "game/model/tile_type.h"
#include "game/ui/ui_controller.h"
#include "game/ui/upgrade_element_button.h"

namespace hex::app {
namespace {

using nlohmann::json;

// "element_7_level_" -> 7, else -1.
int ElementKeyNumber(const std::string& key) {
    const std::string head = "element_", tail = "_level_";
    // The length test also rejects "element_level_", whose head and tail share an underscore;
    // without it the digit count below would wrap around.
    if (key.rfind(head, 0) != 0 || key.size() <= head.size() + tail.size() ||
        key.compare(key.size() - tail.size(), tail.size(), tail) != 0) {
        return -1;
    }
    const std::string digits = key.substr(head.size(), key.size() - head.size() - tail.size());
    // Three digits at most keep stoi within range, so an odd key gives -1 and not an exception.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::stoi(digits);
}

std::string Seconds(double s) {
    char text[32];
    // Rounds to whole seconds: 89.6 becomes "90".
    std::snprintf(text, sizeof text, "%.0f", s);
    return text;
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    // The separator depends on the text so far being empty, so there is none in front of the first
    // part.
    for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}

// Left-aligned columns wide enough for every cell.
void PrintTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> width;
    for (const auto& row : rows) {
        // Widths only grow, so rows may differ in length; a short row gets blank cells at its end.
        width.resize(std::max(width.size(), row.size()), 0);
        for (size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        std::string line = "|";
        for (size_t i = 0; i < width.size(); ++i) {
            const std::string cell = i < rows[r].size() ? rows[r][i] : "";
            line += " " + cell + std::string(width[i] - cell.size(), ' ') + " |";
        }
        out << line << "\n";
        if (r == 0) {
            std::string rule = "|";
            // Two more dashes than the width cover the spaces around each cell: a column of 5 gets
            // 7. The first row is always the header.
            for (size_t w : width) rule += std::string(w + 2, '-') + "|";
            out << rule << "\n";
        }
    }
}

// Zero means before the first level of this run, a negative number that it did not happen.
std::string LevelOrDash(int n) {
    return n < 0 ? "-" : n == 0 ? "start" : std::to_string(n);
}

}  // namespace

// Returns the bot's result, false on a soft-lock. The report then still holds the levels won
// before it; when there is nothing to play it stays empty.
bool PlayCampaign(Runner& runner, GameHost& host, CampaignReport* report, std::string* error) {
    *report = {};
    const LevelGenerator* generator = LevelGenerator::Instance.get();
    const UIController* ui = UIController::instance.get();
    if (!generator || !ui) {
        *error = "campaign: the game has no levels to play";
        return false;
    }
    // Levels from where the store stands to the end of the pass.
    const int count = static_cast<int>(generator->stateList.size());
    const int from = generator->StateIndexOf(GamePreferences::GetState(host.engine()));
    long levels = 0;
    // Copied, so the callback need not use a controller pointer fetched before the scene loads of
    // the run.
    std::vector<std::string> names = ui->statesNameList;
    for (int s = std::max(from, 0); s < count; ++s) {
        levels += generator->stateList[static_cast<size_t>(s)].levelCount;
    }
    // Takes off the levels already done in the current state. With 5, 8 and 10 levels per state,
    // standing in the second state at level 3 leaves 8 + 10 - 3 = 15.
    levels -= std::max(GamePreferences::GetLevel(host.engine()), 0);
    if (levels <= 0) {
        *error = "campaign: no level is left to play in this pass";
        return false;
    }

    // Elements by land type number, with their names and starting levels.
    std::map<int, size_t> byNumber;
    for (const Ref<UpgradeElementButton>& ref : ui->upgradeElementButtonList) {
        const UpgradeElementButton* card = ref.if_alive();
        if (!card) continue;
        CampaignElement element;
        element.name = card->title;
        // Stores the index the element is about to get, so this must precede the push_back. An
        // index stays valid while the vector grows, which a pointer would not.
        byNumber[TileTypeNumber(card->tileType)] = report->elements.size();
        report->elements.push_back(element);
    }
    std::map<int, int> elementLevel;
    if (MergeGamePlay* merge = MergeGamePlay::instance.get()) {
        for (const Ref<UpgradeElementButton>& ref : ui->upgradeElementButtonList) {
            const UpgradeElementButton* card = ref.if_alive();
            if (!card) continue;
            const int number = TileTypeNumber(card->tileType);
            elementLevel[number] = merge->GetElementLevel(card->tileType);
            // Already unlocked when the run begins, printed as "start".
            if (elementLevel[number] >= 0) report->elements[byNumber[number]].unlocked = 0;
        }
    }

    int won = 0;
    // Captures locals by reference, which holds because the bot that calls it lives and plays
    // inside this function.
    auto onLine = [&](const json& line) {
        const std::string kind = line.value("bot", "");
        if (kind == "saved") {
            CampaignLevel level;
            level.n = ++won;
            level.state = line.value("state", 0);
            // Names repeat when there are more states than names: with three names, state 4 takes
            // names[1]. An empty list is ruled out first, as the remainder by zero is undefined.
            level.stateName = count > 0 && level.state >= 0 && !names.empty()
                                  ? names[static_cast<size_t>(level.state) % names.size()]
                                  : "";
            level.level = line.value("level", 0);
            level.areaHexes = line.value("areaHexes", 0);
            level.outOfView = line.value("outOfView", 0);
            if (const auto it = line.find("elements"); it != line.end() && it->is_array()) {
                for (const json& e : *it)
                    level.elements.push_back(e.is_string() ? e.get<std::string>() : "?");
            }
            level.seconds = line.value("seconds", 0.0);
            level.stars = line.value("stars", 0);
            level.reward = line.value("reward", 0);
            level.coins = line.value("coins", 0);
            if (const auto it = line.find("unlocked"); it != line.end() && it->is_string()) {
                level.unlocked = it->get<std::string>();
            }
            for (CampaignElement& element : report->elements) {
                // Compared by title, the name the bot also uses for an element that has a card.
                const bool seen = std::find(level.elements.begin(), level.elements.end(),
                                            element.name) != level.elements.end();
                if (seen && element.firstSeen < 0) element.firstSeen = level.n;
            }
            report->seconds += level.seconds;
            report->levels.push_back(std::move(level));
        } else if (kind == "write") {
            const auto keys = line.find("keys");
            if (keys == line.end() || !keys->is_object()) return;
            bool upgraded = false;
            for (auto it = keys->begin(); it != keys->end(); ++it) {
                // Other keys, such as the coins, give -1 and are skipped when no card has that
                // number.
                const int number = ElementKeyNumber(it.key());
                const auto known = byNumber.find(number);
                if (known == byNumber.end() || !it.value().is_number_integer()) continue;
                CampaignElement& element = report->elements[known->second];
                const int before = elementLevel[number];
                const int now = it.value().get<int>();
                // Updated for every element key, so the next write is measured against this one.
                // The old level is kept in before for the two tests below.
                elementLevel[number] = now;
                // A write in the level-end frame belongs to the level just won.
                // Unlocks are written in the level-end frame, before its "saved" line.
                if (before < 0 && now >= 0 && element.unlocked < 0) element.unlocked = won + 1;
                // Only levels 1 and 2 get here, which keeps the index at 0 or 1. Going from 0 to 1
                // after the sixth win sets upgrade[0] to 6; before any win it is set to 0, and
                // there is no level row to list the purchase under.
                if (before >= 0 && now > before && now <= 2) {
                    upgraded = true;
                    element.upgrade[now - 1] = won;
                    if (!report->levels.empty() && won > 0) {
                        report->levels.back().bought.push_back(element.name + " " +
                                                               std::to_string(now));
                    }
                }
            }
            // What an upgrade after the level leaves (the level-end frame's coins
            // come with the next level's own line).
            if (const auto coins = keys->find("coins"); upgraded && coins != keys->end() &&
                                                        coins->is_number_integer() &&
                                                        !report->levels.empty()) {
                // Each further purchase overwrites this, so the row ends with what is left after
                // the last one.
                report->levels.back().coins = coins->get<int>();
            }
        }
    };

    // Declared before the bot, which keeps a reference to it and must be destroyed first.
    std::ostringstream lines;  // the bot's own lines are read through onLine
    BotOptions options;
    options.spend = true;
    options.onLine = onLine;
    Bot bot(runner, host, lines, options);
    const bool played = bot.Play(levels, error);
    // Read after play, so a pass completed by the last level is included.
    report->passes = GamePreferences::GetCampaignPasses(host.engine());
    return played;
}

// Needs only the report, not a running game. Empty lists and names are shown as a dash.
void PrintCampaignReport(const CampaignReport& report, std::ostream& out) {
    std::vector<std::vector<std::string>> rows = {{"#", "state", "level", "hexes", "off view",
                                                   "elements", "seconds", "stars", "earned", "held",
                                                   "unlocked", "bought after"}};
    for (const CampaignLevel& l : report.levels) {
        // State and level are stored from zero and printed from one, so state 0, level 4 reads as
        // 1 and 5.
        rows.push_back({std::to_string(l.n), std::to_string(l.state + 1) + " " + l.stateName,
                        std::to_string(l.level + 1), std::to_string(l.areaHexes),
                        std::to_string(l.outOfView),
                        std::to_string(l.elements.size()) + ": " + Joined(l.elements, ", "),
                        Seconds(l.seconds), std::to_string(l.stars), std::to_string(l.reward),
                        std::to_string(l.coins), l.unlocked.empty() ? "-" : l.unlocked,
                        l.bought.empty() ? "-" : Joined(l.bought, ", ")});
    }
    out << "Levels\n\n";
    PrintTable(out, rows);

    rows = {{"element", "first seen", "unlocked", "level 2 bought", "level 3 bought"}};
    for (const CampaignElement& e : report.elements) {
        rows.push_back({e.name, LevelOrDash(e.firstSeen), LevelOrDash(e.unlocked),
                        LevelOrDash(e.upgrade[0]), LevelOrDash(e.upgrade[1])});
    }
    out << "\nElements (by the level number # above: seen in, unlocked by, bought after)\n\n";
    PrintTable(out, rows);

    // Starting at 0 lets the negative marks of events that did not happen drop out of the maximum.
    int lastUnlock = 0, lastUpgrade = 0, stars = 0;
    bool allUnlocked = true, allUpgraded = true;
    for (const CampaignElement& e : report.elements) {
        allUnlocked = allUnlocked && e.unlocked >= 0;
        // The second upgrade alone decides, as it is the last one an element can have.
        allUpgraded = allUpgraded && e.upgrade[1] >= 0;
        lastUnlock = std::max(lastUnlock, e.unlocked);
        lastUpgrade = std::max({lastUpgrade, e.upgrade[0], e.upgrade[1]});
    }
    for (const CampaignLevel& l : report.levels) stars += l.stars;
    char minutes[32];
    // Rounded to whole minutes: 1000 seconds print as 17.
    std::snprintf(minutes, sizeof minutes, "%.0f", report.seconds / 60.0);
    out << "\n"
        << report.levels.size() << " levels in " << minutes << " minutes of game time, " << stars
        << " of " << 3 * report.levels.size() << " stars; "
        << (allUnlocked ? "every element unlocked by level " + std::to_string(lastUnlock)
                        : std::string("not every element unlocked"))
        << "; "
        << (allUpgraded ? "every upgrade bought by level " + std::to_string(lastUpgrade)
                        : std::string("not every upgrade bought"))
        << "; completed passes: " << report.passes << "\n";
}

}  // namespace hex::app
