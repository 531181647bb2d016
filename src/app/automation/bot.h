#pragma once
// A player bot on top of the automation runner. It plays level after level the
// way a player does, only through the runner's pointer actions (taps and drags
// on targets), and decides what to do by reading the controllers: play from
// the main menu, visit the card panel when the game asks for it (with the
// guided first upgrade), merge equal items, drop last items on the land and
// confirm, and continue after the win.
//
// It writes JSON lines to the runner's output, each flushed at once, so that a
// program driving the game from outside can follow it:
//   {"bot":"start"}     the bot begins (frame, number of stored keys, and the whole
//                       store when writes made before it are still to be committed)
//   {"bot":"menu"}      a load reached the main menu or the card panel
//   {"bot":"write"}     the store writes of this frame, just before they are committed
//   {"bot":"saved"}     a won level was saved (state, level, game seconds, coins, memory;
//                       the area's hexagons, those out of the view, the elements, stars,
//                       reward and the element it unlocked)
//   {"bot":"upgrade"}   an element upgrade was bought (only when the bot spends)
//   {"bot":"continue"}  continue was tapped; the next load follows
//   {"bot":"soft-lock"} a level was not won within its budget, with a dump of the state
//   {"bot":"done"}      every level asked for was played
// A "write" line comes before the commit of its frame, so the stored file
// always equals the state after the last announced frame or the one before it.

#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include "app/automation/dump.h"
#include "app/game_host.h"
#include "platform/store/store.h"

namespace hex::app {

class Runner;
struct Target;

// How the bot plays.
struct BotOptions {
    double levelBudgetSeconds = 600.0;  // game seconds a level may take before it is a soft-lock
    double dragSeconds = 0.3;           // the length of every drag
    std::function<bool()> stop;         // when given and true, play ends early (as if done)
    // Buys upgrades as a player who plays on would: at the main menu, the
    // cheapest affordable upgrade, again and again, before playing.
    bool spend = false;
    // Every line the bot writes, as it writes it (for a report of the play).
    std::function<void(const nlohmann::json&)> onLine;
};

class Bot {
public:
    // Plays `host` through `runner`, writing its lines to `out`.
    Bot(Runner& runner, GameHost& host, std::ostream& out, BotOptions options = {});
    // Stops reporting store writes.
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Plays `levels` levels, each won, saved and continued into the next load.
    // False on a soft-lock, with the reason in *error (the state is dumped first).
    bool Play(long levels, std::string* error);

    // Levels won, saved and continued so far.
    long levelsPlayed() const { return played_; }

private:
    // One decision and its action (or a short wait).
    void Act();
    void ActOnCardPanel();
    void ActOnMenu();
    void ActOnBoard();
    // The card of the cheapest upgrade the stored coins pay for, or -1.
    int AffordableCard() const;
    // Hexagons of the current area that show off the open land of the screen.
    int HexesOutOfView() const;
    // Drags the last item in board slot `slot` onto an eligible hexagon.
    bool DropLastItem(int slot);
    // Drags one item of an equal pair onto the other.
    bool MergeAPair();

    bool Tap(const std::string& uiName);
    bool Drag(const Target& from, const Target& to);
    void Wait(long frames);

    // Notices a scene load (a finished level after a save) and the save itself.
    void Observe();
    void BeginLevel();
    bool SoftLock(std::string* error);
    // Reports the store writes of this frame (engine hook, before the commit).
    void ReportWrites();
    void Emit(const nlohmann::json& line);

    Runner& runner_;
    GameHost& host_;
    std::ostream& out_;
    BotOptions options_;
    StateDumper dumper_;
    int hook_ = 0;
    std::map<std::string, StoreValue> announced_;  // the store as of the last report

    long played_ = 0;
    int loads_ = 0;                // scene loads seen
    int64_t levelStartFrame_ = 0;  // the frame the current load began in
    bool saved_ = false;           // the current load's level has been saved
    bool menuSeen_ = false;
    int pendingDrop_ = 0;         // a hexagon a last item was just dropped on
    std::set<int> refusedHexes_;  // hexagons of this load that did not open the land choice
    std::string lastRefusal_;     // why the runner refused the last action
    int outOfView_ = -1;          // hexagons out of the view once the play view stood, -1 before
};

// The resident memory of this process in kilobytes (VmRSS), 0 when unknown.
long ResidentKilobytes();

// A store value as JSON (integer, float or string).
nlohmann::json StoreValueJson(const StoreValue& value);

}  // namespace hex::app
