/*
 * Plays levels by alternating two steps in Play: Observe turns scene loads and newly opened panels
 * into state and JSON lines, then Act picks one tap, drag or short wait from the panel now on
 * screen. Input goes through the Runner, while decisions read the game's controllers, which are
 * looked up again on every step. Fields that describe the current load are reset by BeginLevel
 * whenever the engine's scene load count changes. Store reports take a separate path: a Late hook
 * compares the store with the last announced copy, so writes are reported during whatever frames
 * an action runs.
 */
#include "app/automation/bot.h"

#include <fstream>
#include <ostream>
#include <vector>

#include "app/automation/runner.h"
#include "game/camera/camera_manager.h"
#include "game/level/level_info.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/game_preferences.h"
#include "game/model/tile_information.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_helpers.h"
#include "game/ui/upgrade_element_button.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/shown.h"
#include "platform/ui/widgets.h"

namespace hex::app {
namespace {

using nlohmann::json;

Target UiTarget(const std::string& name) {
    Target t;
    t.kind = Target::Kind::Ui;
    t.name = name;
    return t;
}

Target SlotTarget(int slot) {
    Target t;
    t.kind = Target::Kind::Slot;
    t.id = slot;
    return t;
}

Target HexTarget(int id) {
    Target t;
    t.kind = Target::Kind::Hex;
    t.id = id;
    return t;
}

// Ground distance within which a hexagon's neighbours lie, in hexagon radii
// times the grid spacing of the shipped maps (neighbours are 1.73 apart).
constexpr float kNeighbourReach = 2.0f;

// The part of the screen where a dropped final item lands on the map: above the
// merge board and below the progress bar, away from the edges.
bool OnOpenLand(glm::vec2 screen, const Input& input, const UIController& ui) {
    // Screen y grows upward here. On a 1000 by 2000 screen the edge test accepts x from 50 to 950
    // and y up to 1700. Without a live board panel it is the only test made.
    const float w = static_cast<float>(input.screenWidth());
    const float h = static_cast<float>(input.screenHeight());
    if (screen.x < 0.05f * w || screen.x > 0.95f * w || screen.y > 0.85f * h) return false;
    if (const GameObject* board = ui.mergePosPanel.if_alive()) {
        if (const RectTransform* rect = board->GetComponent<RectTransform>()) {
            if (RectTransformUtility::RectangleContainsScreenPoint(*rect, screen)) return false;
            // The rectangle test alone would accept points beside or under the board, so
            // everything lower than its centre is refused too.
            if (screen.y < RectTransformUtility::ElementScreenCenter(*rect).y) return false;
        }
    }
    return true;
}

// The element's card title (its name to a player), else its land type.
std::string ElementName(const UIController& ui, TileType type) {
    for (const Ref<UpgradeElementButton>& ref : ui.upgradeElementButtonList) {
        if (const UpgradeElementButton* card = ref.if_alive(); card && card->tileType == type) {
            return card->title;
        }
    }
    return TileTypeName(type);
}

// Stars of the level just won, from the share of its area claimed.
int StarsEarned() {
    MergeGamePlay* merge = MergeGamePlay::instance.get();
    // The percentage is truncated before it is rated, so a share just under a star's threshold is
    // not rounded up into it.
    return merge ? ui_detail::StarRating(ui_detail::TruncatePercentage(merge->GetPercentageOfWin()))
                 : 0;
}

}  // namespace

json StoreValueJson(const StoreValue& value) {
    // The JSON type follows the alternative the variant holds, so integers stay integers; the
    // campaign report relies on that when it reads levels and coins.
    return std::visit([](const auto& v) { return json(v); }, value);
}

long ResidentKilobytes() {
    // Reads word by word until the label; the next word is the number, so "VmRSS:   51234 kB"
    // gives 51234. Where the file cannot be opened the loop never runs and the result is 0.
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

Bot::Bot(Runner& runner, GameHost& host, std::ostream& out, BotOptions options)
    : runner_(runner), host_(host), out_(out), options_(options) {
    // The baseline is taken before the hook exists, so keys already stored are not reported as
    // fresh writes by the first frame that writes something.
    if (const Store* store = host_.engine().Find<Store>()) announced_ = store->Entries();
    // Late runs after every game write of the frame and before the end-of-frame
    // commit, so a report always reaches the reader before its values reach the file.
    hook_ = host_.engine().AddHook(Phase::Late, [this] { ReportWrites(); });
}

Bot::~Bot() {
    // The hook captures this, so it must be gone before the members it reads are destroyed.
    host_.engine().RemoveHook(hook_);
}

void Bot::Emit(const json& line) {
    // The callback sees the line before the stream does and gets it as JSON, not text. The dump
    // has no indentation, which keeps one object per line, and it replaces invalid UTF-8 instead
    // of throwing; endl flushes for a reader on the other end of a pipe.
    if (options_.onLine) options_.onLine(line);
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

void Bot::ReportWrites() {
    const Store* store = host_.engine().Find<Store>();
    // Copying all entries is only worth it in a frame with writes still to be committed.
    if (!store || !store->hasPending()) return;
    std::map<std::string, StoreValue> now = store->Entries();
    json keys = json::object();
    for (const auto& [key, value] : now) {
        auto before = announced_.find(key);
        if (before == announced_.end() || before->second != value)
            keys[key] = StoreValueJson(value);
    }
    // The new baseline is stored even when no key differs. A write that put back the same value is
    // pending too, but leaves keys empty and produces no line.
    announced_ = std::move(now);
    if (keys.empty()) return;
    Emit(
        {{"bot", "write"}, {"frame", host_.engine().time().frameCount}, {"keys", std::move(keys)}});
}

void Bot::BeginLevel() {
    Engine& engine = host_.engine();
    // Taken together, the load count and the frame mark the start of a level: Observe compares
    // against the first, the time budget and the reported seconds count from the second. played_
    // and lastRefusal_ are deliberately left alone, as they outlive a load.
    loads_ = engine.sceneLoads();
    levelStartFrame_ = engine.time().frameCount;
    saved_ = false;
    menuSeen_ = false;
    pendingDrop_ = 0;
    refusedHexes_.clear();
    outOfView_ = -1;
}

bool Bot::Play(long levels, std::string* error) {
    Engine& engine = host_.engine();
    json start = {
        {"bot", "start"}, {"frame", engine.time().frameCount}, {"keys", announced_.size()}};
    const Store* store = engine.Find<Store>();
    if (store && store->hasPending()) {
        // Writes made before the bot began are not in the file yet: the reader
        // learns the whole store, which their commit will complete.
        json all = json::object();
        for (const auto& [key, value] : announced_) all[key] = StoreValueJson(value);
        start["store"] = std::move(all);
    }
    Emit(start);
    BeginLevel();
    // Turns the budget into whole frames, since the loop measures time in headless frames and not
    // by a clock. The fraction is cut off.
    const auto budget =
        static_cast<int64_t>(options_.levelBudgetSeconds / GameHost::kHeadlessFrame);
    while (played_ < levels) {
        Observe();
        // Tested right after Observe, which may just have counted the last level; otherwise the
        // bot would act once more in the level after it. A stop request is also looked at before
        // the budget, so stopping in an overlong level ends with true and a "done" line with the
        // levels played so far.
        if (played_ >= levels || (options_.stop && options_.stop())) break;
        if (engine.time().frameCount - levelStartFrame_ > budget) return SoftLock(error);
        Act();
    }
    Emit({{"bot", "done"},
          {"levels", played_},
          {"frame", engine.time().frameCount},
          {"rssKb", ResidentKilobytes()}});
    return true;
}

void Bot::Observe() {
    Engine& engine = host_.engine();
    if (engine.sceneLoads() != loads_) {
        // A load counts as a played level only if a save was seen since the previous one; any
        // other load merely restarts the bookkeeping. This has to come before BeginLevel, which
        // clears saved_.
        if (saved_) ++played_;
        BeginLevel();
    }
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    if (!menuSeen_ && (IsShown(ui->mainPanel) || IsShown(ui->cardGamepanel))) {
        // The panels stay open for many frames, so the flag limits this to one line per load. The
        // card panel takes precedence in the line when both are shown.
        menuSeen_ = true;
        Emit({{"bot", "menu"},
              {"panel", IsShown(ui->cardGamepanel) ? "cardGamepanel" : "mainPanel"},
              {"state", GamePreferences::GetState(host_.engine())},
              {"level", GamePreferences::GetLevel(host_.engine())}});
    }
    // The level-end save runs in the frame the end-of-level panel opens.
    if (!saved_ && (IsShown(ui->endOfAreaWinPanel) || IsShown(ui->UnlockNewElementPanel))) {
        // Set before anything is collected, so the level is reported once although its end panel
        // stays open. The count in played_ rises only with the next load, which is why the line
        // below uses played_ + 1 as the number of this level.
        saved_ = true;
        const LevelInfo* level = LevelInfo::instance.get();
        json elements = json::array();
        int hexes = 0;
        if (MergeGamePlay* merge = MergeGamePlay::instance.get()) {
            for (int id : merge->_currentElementIDList) {
                const Element* element = merge->GetElement(id);
                elements.push_back(element ? ElementName(*ui, element->tileType) : "?");
            }
            hexes = static_cast<int>(merge->tiles().size());
        }
        // The unlock panel can also show partial progress. An element is named only at exactly 100
        // percent with the panel shown; at 60, for instance, "unlocked" is null.
        const int percentage = ui->endEolUnlockElementPercentage();
        Emit({{"bot", "saved"},
              {"areaHexes", hexes},
              {"outOfView", outOfView_},
              {"elements", std::move(elements)},
              {"stars", StarsEarned()},
              {"reward", ui->currentMoneyToAdd()},
              {"unlocked", IsShown(ui->eolUnlockElementPanel) && percentage == 100
                               ? json(ElementName(*ui, ui->tileTypeToUnlock()))
                               : json(nullptr)},
              {"n", played_ + 1},
              {"state", GamePreferences::GetState(host_.engine())},
              {"level", level ? level->levelCurrent : -1},
              {"seconds", static_cast<double>(engine.time().frameCount - levelStartFrame_) *
                              GameHost::kHeadlessFrame},
              {"coins", GamePreferences::GetGameCoins(host_.engine())},
              {"storeKeys", announced_.size()},
              {"rssKb", ResidentKilobytes()}});
    }
}

// Always returns false, so Play can return its result directly. The line with the dump is written
// before *error is set, because the message refers to it.
bool Bot::SoftLock(std::string* error) {
    Engine& engine = host_.engine();
    const LevelInfo* level = LevelInfo::instance.get();
    const int state = GamePreferences::GetState(host_.engine());
    // Falls back on the stored level when no level object is alive, for example between scenes.
    const int index = level ? level->levelCurrent : GamePreferences::GetLevel(host_.engine());
    Emit({{"bot", "soft-lock"},
          {"state", state},
          {"level", index},
          {"lastRefusal", lastRefusal_},
          {"dump", dumper_.Dump(engine, false)}});
    *error = "bot: level " + std::to_string(index) + " of state " + std::to_string(state) +
             " was not won within " +
             std::to_string(static_cast<int>(options_.levelBudgetSeconds)) +
             " game seconds (a soft-lock; its state is in the dump above)";
    return false;
}

// Returns whether the runner carried out the tap. A refusal is kept in lastRefusal_ for a later
// soft-lock line and costs three frames, so a button that stays refused uses up the level's budget
// instead of spinning in place.
bool Bot::Tap(const std::string& uiName) {
    Command c;
    c.kind = Command::Kind::Tap;
    c.from = UiTarget(uiName);
    std::string why;
    if (runner_.Execute(c, &why)) return true;
    lastRefusal_ = why;
    Wait(3);
    return false;
}

// Follows the same refusal rule as Tap. True means that the gesture was made, not that the game
// accepted the drop; Act checks that for last items.
bool Bot::Drag(const Target& from, const Target& to) {
    Command c;
    c.kind = Command::Kind::Drag;
    c.from = from;
    c.to = to;
    c.seconds = options_.dragSeconds;
    std::string why;
    if (runner_.Execute(c, &why)) return true;
    lastRefusal_ = why;
    Wait(3);
    return false;
}

void Bot::Wait(long frames) {
    runner_.Frames(frames);
}

// Makes at most one decision per call and returns, so Observe runs before the next one. The order
// of the tests is a priority: panels that end the level come first, then the land choice, the card
// panel and the menu, and the board only when none of these is up.
void Bot::Act() {
    UIController* ui = UIController::instance.get();
    MergeGamePlay* merge = MergeGamePlay::instance.get();
    if (!ui || !merge) return Wait(3);
    if (pendingDrop_ != 0) {
        // A drop that opened no land choice missed its hexagon: try another next.
        if (!IsShown(ui->landChoicePanel)) refusedHexes_.insert(pendingDrop_);
        // Judged once only, on the first call after the drop. If hexagon 12 was the target and no
        // land choice is open, 12 is now in refusedHexes_ and DropLastItem passes over it.
        pendingDrop_ = 0;
    }
    if (IsShown(ui->UnlockNewElementPanel)) {
        if (Tap("OnClickContinueButton")) Emit({{"bot", "continue"}, {"n", played_ + 1}});
        return Wait(3);
    }
    if (IsShown(ui->endOfAreaWinPanel)) {
        // The win panel can be open before its button is shown, and tapping early would only
        // record a refusal.
        if (!IsShown(ui->continueButton)) return Wait(5);
        if (Tap("continueButton")) Emit({{"bot", "continue"}, {"n", played_ + 1}});
        return Wait(3);
    }
    if (IsShown(ui->landChoicePanel)) {
        // Confirms the choice as it stands; nothing else on this panel is touched.
        Tap("OnClickConfirmChangeLand");
        return Wait(2);
    }
    if (IsShown(ui->cardGamepanel)) return ActOnCardPanel();
    if (IsShown(ui->mainPanel)) return ActOnMenu();
    if (merge->isMergeGameOn && IsShown(ui->inGamePanel)) return ActOnBoard();
    Wait(3);  // starting, won and waiting, or reloading
}

// Dereferences both controllers without a check because Act has just tested them. A purchase
// spreads over several calls: one taps the card, a later one finds the confirm panel open and
// buys, and the next looks for another affordable card until none is left.
void Bot::ActOnCardPanel() {
    UIController& ui = *UIController::instance.get();
    MergeGamePlay& merge = *MergeGamePlay::instance.get();
    if (merge.IsCardTutorialDone()) {
        if (options_.spend) {
            // Worked out anew on each call, since every purchase changes both the coins and the
            // price of the card bought.
            const int card = AffordableCard();
            if (IsShown(ui.confirmUpgradePanel)) {
                const UpgradeElementButton* held = nullptr;
                if (card >= 0)
                    held = ui.upgradeElementButtonList[static_cast<size_t>(card)].if_alive();
                // Confirm only if the open panel belongs to the very card chosen above. The
                // pointers are compared for identity alone, so the panel's reference need not be
                // alive; held is.
                if (ui.canPressConfirm() && IsShown(ui.confirmUpgradeButton) && held &&
                    ui.currentUpgradeElement().even_if_destroyed() == held) {
                    // Read before the tap, because the price is reported as the difference: 500
                    // coins before and 380 after give 120. The level in the line is read
                    // afterwards and is thus the new one.
                    const int coins = GamePreferences::GetGameCoins(host_.engine());
                    if (Tap("confirmUpgradeButton")) {
                        Emit({{"bot", "upgrade"},
                              {"n", played_ + 1},
                              {"element", held->title},
                              {"level", merge.GetElementLevel(held->tileType)},
                              {"price", coins - GamePreferences::GetGameCoins(host_.engine())},
                              {"coins", GamePreferences::GetGameCoins(host_.engine())}});
                    }
                    return Wait(2);
                }
                // The panel is open for another element, or nothing is affordable any more: close
                // it and choose afresh.
                if (ui.canPressConfirm()) Tap("exitConfirmUpgradePanelButton");
                return Wait(3);
            }
            if (card >= 0 && ui.canPressUpgradeCard()) {
                Tap("upgradeElementButtonList[" + std::to_string(card) + "]");
                return Wait(2);
            }
            if (card >= 0) return Wait(3);  // the panel is still closing
        }
        // Nothing to buy, or spending is off, so leave by the other tab. With -1 from
        // AffordableCard, ActOnMenu will not come straight back to spend.
        Tap("commonPanelButtonList[1]");
        return Wait(2);
    }
    // The guided first upgrade: the Trees card, then confirm once the panel is in.
    if (ui.canPressConfirm() && IsShown(ui.confirmUpgradeButton)) {
        Tap("confirmUpgradeButton");
        return Wait(2);
    }
    // Reached only while confirming is not possible. The card is tapped just when the confirm
    // panel is closed, so an opening panel is waited for and not tapped through.
    if (!IsShown(ui.confirmUpgradePanel) && ui.canPressUpgradeCard()) {
        for (size_t i = 0; i < ui.upgradeElementButtonList.size(); ++i) {
            const UpgradeElementButton* card = ui.upgradeElementButtonList[i].if_alive();
            if (card && card->tileType == TileType::Trees) {
                Tap("upgradeElementButtonList[" + std::to_string(i) + "]");
                return Wait(2);
            }
        }
        lastRefusal_ = "the card panel has no Trees card";
    }
    Wait(3);
}

// Returns an index into upgradeElementButtonList, the same index the tap target names. Both
// ActOnMenu and ActOnCardPanel ask it, so entering and leaving the card panel follow one rule.
int Bot::AffordableCard() const {
    const UIController* ui = UIController::instance.get();
    MergeGamePlay* merge = MergeGamePlay::instance.get();
    if (!ui || !merge) return -1;
    const int coins = GamePreferences::GetGameCoins(host_.engine());
    int best = -1;
    int64_t bestPrice = 0;
    for (size_t i = 0; i < ui->upgradeElementButtonList.size(); ++i) {
        const UpgradeElementButton* card = ui->upgradeElementButtonList[i].if_alive();
        if (!card) continue;
        const int level = merge->GetElementLevel(card->tileType);
        // A negative level marks an element not unlocked yet, and level 2 is the last one, so
        // neither has an upgrade to sell.
        if (level < 0 || level >= 2) continue;
        // The price grows linearly with the level: a card of 100 with a rate of 50 costs 100 at
        // level 0 and 150 at level 1. The 64-bit arithmetic keeps a large rate from overflowing.
        const int64_t price =
            int64_t{card->initialPrice} + int64_t{level} * merge->upgradeElementPriceRate;
        // On equal prices the earlier card stays. The best >= 0 test matters because bestPrice
        // starts at 0, which would otherwise rule out every card.
        if (price > coins || (best >= 0 && price >= bestPrice)) continue;
        best = static_cast<int>(i);
        bestPrice = price;
    }
    return best;
}

int Bot::HexesOutOfView() const {
    const UIController* ui = UIController::instance.get();
    MergeGamePlay* merge = MergeGamePlay::instance.get();
    if (!ui || !merge) return 0;
    const Input& input = host_.engine().Get<Input>();
    int out = 0;
    for (const auto& ref : merge->tiles()) {
        const TileInformation* tile = ref.if_alive();
        if (!tile) continue;
        glm::vec2 screen{0.0f};
        std::string why;
        // A hexagon the runner cannot place on the screen counts the same as one under the board
        // or at an edge.
        if (!runner_.Resolve(HexTarget(tile->ID), &screen, &why) ||
            !OnOpenLand(screen, input, *ui)) {
            ++out;
        }
    }
    return out;
}

void Bot::ActOnMenu() {
    MergeGamePlay& merge = *MergeGamePlay::instance.get();
    // The card tab answers once the merge tutorial is done; the game asks for a
    // visit after an unlock, and holds level 1 until the panel was entered once.
    const bool askedFor =
        merge.IsEnterToCardAtStart() ||
        (GamePreferences::GetLevel(host_.engine()) == 1 && !merge.IsEnterCardPanelTutorialDone());
    // Until the merge tutorial is done the visit is put off and the bot goes on to play, as the
    // tab would not answer.
    if (merge.IsMergeTutorialDone() && askedFor) {
        Tap("commonPanelButtonList[2]");
        return Wait(2);
    }
    if (options_.spend && merge.IsCardTutorialDone() && AffordableCard() >= 0) {
        Tap("commonPanelButtonList[2]");
        return Wait(2);
    }
    Tap("startButton");
    Wait(9);  // the play screen shows 0.25 s later
}

void Bot::ActOnBoard() {
    MergeGamePlay& merge = *MergeGamePlay::instance.get();
    // Measured once per load, and only when the camera has arrived; during its move the screen
    // positions would be those of a passing view.
    if (outOfView_ < 0) {
        const CameraManager* camera = CameraManager::instance.get();
        if (camera && camera->camInPos()) outOfView_ = HexesOutOfView();
    }
    if (!merge.canDragItems || !merge._canHoldNewItem) return Wait(2);
    // Last items go before merges. If a drop fails, the loop tries the next slot, and then a merge
    // still gets its turn.
    for (size_t i = 0; i < merge.mergePosControllerList.size(); ++i) {
        const MergePositionController* slot = merge.mergePosControllerList[i].if_alive();
        const ItemController* item = slot ? slot->currentItemController.if_alive() : nullptr;
        if (item && item->isThisLastItem && DropLastItem(static_cast<int>(i))) return Wait(2);
    }
    if (MergeAPair()) return Wait(2);
    Wait(4);  // the board is filling
}

// Scores each eligible hexagon and drags onto the best one that is on open land. Returns false
// when none qualifies or the drag is refused.
bool Bot::DropLastItem(int slot) {
    MergeGamePlay& merge = *MergeGamePlay::instance.get();
    const UIController& ui = *UIController::instance.get();
    const Input& input = host_.engine().Get<Input>();
    // As a player would: where the drop claims the most land still unclaimed
    // (the hexagon and its neighbours), first found on a tie.
    auto unclaimed = [](const TileInformation& t) {
        return !t.isLandChanged && !t.isChangedByNeighbor;
    };
    int best = 0;
    // Starts below zero so that a hexagon with nothing left to claim around it can still be chosen
    // when there is no better one.
    int bestScore = -1;
    for (const auto& ref : merge.tiles()) {
        const TileInformation* tile = ref.if_alive();
        if (!tile || tile->isLandChanged || tile->type == TileType::Water) continue;
        if (refusedHexes_.count(tile->ID) != 0) continue;
        int score = 0;
        const glm::vec3 at = tile->transform().position();
        for (const auto& other : merge.tiles()) {
            const TileInformation* near = other.if_alive();
            if (!near || !unclaimed(*near)) continue;
            const glm::vec3 d = near->transform().position() - at;
            // Height is ignored and squares are compared: a neighbour 1.73 away gives about 3,
            // within 4, while a hexagon 3 away gives 9 and is left out. The hexagon itself counts
            // at distance 0, so one with six unclaimed neighbours scores 7.
            if (d.x * d.x + d.z * d.z <= kNeighbourReach * kNeighbourReach) ++score;
        }
        // Comes before the screen tests so that positions are resolved only for an improvement.
        // The score is recorded after those tests, so a hexagon out of view never blocks a visible
        // one.
        if (score <= bestScore) continue;
        glm::vec2 screen{0.0f};
        std::string why;
        if (!runner_.Resolve(HexTarget(tile->ID), &screen, &why)) continue;
        if (!OnOpenLand(screen, input, ui)) continue;
        best = tile->ID;
        bestScore = score;
    }
    // An id of 0 stands for no hexagon, both here and in pendingDrop_.
    if (best == 0) {
        // Every eligible hexagon was tried once: the camera or the board may
        // have moved since, so they get another chance.
        if (!refusedHexes_.empty()) refusedHexes_.clear();
        lastRefusal_ = "no eligible hexagon on the screen";
        return false;
    }
    if (!Drag(SlotTarget(slot), HexTarget(best))) return false;
    // Set only after a drag that was carried out. A refused drag says nothing about the hexagon,
    // which therefore stays eligible.
    pendingDrop_ = best;
    return true;
}

// Walks the slots in order, remembers the first slot of each kind and drags the second of a kind
// onto it. With kinds A, B, A in slots 0 to 2, slot 2 goes onto slot 0.
bool Bot::MergeAPair() {
    MergeGamePlay& merge = *MergeGamePlay::instance.get();
    const bool guided = !merge.IsMergeTutorialDone();
    // A guided merge waits for the hand: it shows once the tutorial board is laid
    // out and the guide has moved on to the next pair.
    if (guided && !IsShown(merge.tutorialHandTransform)) return false;
    std::map<std::pair<int, int>, int> firstSlot;  // (element, step) -> slot
    for (size_t i = 0; i < merge.mergePosControllerList.size(); ++i) {
        const MergePositionController* slot = merge.mergePosControllerList[i].if_alive();
        const ItemController* item = slot ? slot->currentItemController.if_alive() : nullptr;
        // A live item implies a live slot, so slot needs no check below. Last items belong on the
        // land and never take part in a pair.
        if (!item || item->isThisLastItem) continue;
        // During the merge tutorial only the guided element and step answer.
        if (guided && (slot->currentElementID != merge.mergeTutorialElementID ||
                       item->ID != merge.mergeTutorialItemId)) {
            continue;
        }
        const std::pair<int, int> kind{slot->currentElementID, item->ID};
        auto found = firstSlot.find(kind);
        if (found == firstSlot.end()) {
            firstSlot.emplace(kind, static_cast<int>(i));
            continue;
        }
        // At most one merge per call, because the drag changes the board and makes the map out of
        // date.
        return Drag(SlotTarget(static_cast<int>(i)), SlotTarget(found->second));
    }
    return false;
}

}  // namespace hex::app
