#include "game_play.h"

#include <string>

#include "fuzz_support.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_type.h"
#include "game/ui/ui_controller.h"
#include "game/ui/upgrade_element_button.h"
#include "platform/input/input.h"
#include "platform/store/store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/shown.h"
#include "platform/ui/widgets.h"

namespace hex::fuzz {
namespace {

constexpr int kFramesBeforeTap = 2;

// Taps the centre of a shown UI element, as a finger would (down, a frame, up).
bool Tap(app::GameHost& host, const std::string& name) {
    Engine& engine = host.engine();
    GameObject* object = engine.scene().Find(name);
    const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect || !object->activeInHierarchy()) return false;
    const glm::vec2 at = RectTransformUtility::ElementScreenCenter(*rect);
    Input& input = engine.Get<Input>();
    input.FeedPointerDown(at);
    host.Frame();
    input.FeedPointerUp(at);
    return true;
}

// The steps a player takes from the card panel back to the main menu, each
// followed by a few frames.
constexpr int kCardPanelSteps = 12;
constexpr int kFramesAStep = 3;

// After an unlock the game opens on the card panel, and a first visit holds it
// there until the guided first upgrade (of the Trees card) is bought. Goes
// back to the main menu as a player does: through that upgrade when it is
// still to do, then the menu's tab. True when the play button shows.
bool BackToTheMainMenu(app::GameHost& host) {
    for (int step = 0; step < kCardPanelSteps; ++step) {
        const UIController* ui = UIController::instance.get();
        MergeGamePlay* merge = MergeGamePlay::instance.get();
        if (!ui || !merge) return false;
        if (IsShown(ui->startButton)) return true;
        if (!IsShown(ui->cardGamepanel)) {
            // A panel still sliding in or out.
        } else if (merge->IsCardTutorialDone()) {
            Tap(host, "commonPanelButtonList[1]");
        } else if (ui->canPressConfirm() && IsShown(ui->confirmUpgradeButton)) {
            Tap(host, "confirmUpgradeButton");
        } else if (!IsShown(ui->confirmUpgradePanel) && ui->canPressUpgradeCard()) {
            for (size_t i = 0; i < ui->upgradeElementButtonList.size(); ++i) {
                const UpgradeElementButton* card = ui->upgradeElementButtonList[i].if_alive();
                if (card && card->tileType == TileType::Trees) {
                    Tap(host, "upgradeElementButtonList[" + std::to_string(i) + "]");
                    break;
                }
            }
        }
        for (int i = 0; i < kFramesAStep; ++i) host.Frame();
    }
    const UIController* ui = UIController::instance.get();
    return ui && IsShown(ui->startButton);
}

bool BoardHoldsAnItem(const MergeGamePlay& merge) {
    for (const auto& slot : merge.mergePosControllerList) {
        const MergePositionController* live = slot.if_alive();
        if (live && live->currentItemController) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<const content::GameData> SharedShippedData() {
    static const std::shared_ptr<const content::GameData> data = [] {
        auto loaded = std::make_shared<content::GameData>();
        std::string error;
        Check(content::LoadGameData(content::DefaultDataDir(), loaded.get(), &error),
              "the shipped data does not load: " + error);
        return loaded;
    }();
    return data;
}

PlayReport PlayBriefly(const app::HostConfig& config, std::shared_ptr<const content::GameData> data,
                       int frames, bool untilBoardFills) {
    app::GameHost host;
    std::string error;
    Check(host.Start(config, std::move(data), &error), "the game did not start: " + error);
    const Store& store = host.engine().Get<Store>();
    PlayReport report;
    report.playWaits =
        store.GetInt("level", 0) == 1 && store.GetInt("enterCardPanelTutprial_", 0) <= 0;
    for (int i = 0; i < kFramesBeforeTap; ++i) host.Frame();
    if (const UIController* ui = UIController::instance.get(); ui && IsShown(ui->cardGamepanel)) {
        report.cardPanelAtStart = true;
        BackToTheMainMenu(host);
    }
    report.playButton = Tap(host, "startButton");
    const auto look = [&] {
        const MergeGamePlay* merge = MergeGamePlay::instance.get();
        report.playing = merge && merge->isMergeGameOn;
        report.boardHoldsItem = merge && BoardHoldsAnItem(*merge);
        return report.playing && report.boardHoldsItem;
    };
    for (int i = 0; i < frames; ++i) {
        host.Frame();
        if (untilBoardFills && look()) return report;
    }
    look();
    return report;
}

}  // namespace hex::fuzz
