/*
 * Builds the JSON snapshot that scripts print and test, reading live game objects through
 * singleton instances and engine services. StateDumper::Dump assembles the parts from the
 * file-local helpers. StoreJson and CameraJson cope with a missing source themselves, while
 * BoardJson and HexesJson take a MergeGamePlay reference and so run only after Dump has found an
 * instance. UiFieldObjects pairs UI objects with field names, and Dump derives both the visible
 * list and the texts from those pairs. Analytics, haptics and sounds are drained or merely read
 * depending on takeEvents; log lines are tracked by an index, logSeen_, that lasts from one dump
 * to the next.
 */
#include "app/automation/dump.h"

#include "game/camera/camera_manager.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "game/services/game_manager.h"
#include "game/ui/ui_controller.h"
#include "game/ui/upgrade_element_button.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/fx/outline.h"
#include "platform/services/analytics_client.h"
#include "platform/services/haptics.h"
#include "platform/store/store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hex::app {
namespace {

using nlohmann::json;

// Accepts a reference to a game object or to a component on one, with the branch picked at compile
// time so that only the matching one is instantiated. A target that is no longer alive gives null,
// so callers must test the result.
template <class T>
GameObject* ObjectOf(const Ref<T>& ref) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return ref.if_alive();
    } else {
        T* c = ref.if_alive();
        return c ? &c->gameObject() : nullptr;
    }
}

json Vec(const glm::vec3& v) {
    return json::array({v.x, v.y, v.z});
}

// Entries hold variants, and the visitor assigns whichever type is stored, so numbers stay JSON
// numbers and strings stay strings. With no Store the result is an empty object, not null.
json StoreJson(Engine& engine) {
    json out = json::object();
    if (Store* store = engine.Find<Store>()) {
        for (const auto& entry : store->Entries()) {
            const std::string& key = entry.first;
            std::visit([&](const auto& v) { out[key] = v; }, entry.second);
        }
    }
    return out;
}

// Dead slots are skipped, so an array index can differ from the index in mergePosControllerList:
// if entry 1 of three is gone, entry 2 lands at array index 1. Match on the id instead.
json BoardJson(MergeGamePlay& merge) {
    json out = json::array();
    for (const auto& slotRef : merge.mergePosControllerList) {
        MergePositionController* slot = slotRef.if_alive();
        if (!slot) continue;
        json s = {
            {"id", slot->ID}, {"isEmpty", slot->isEmpty}, {"element", slot->currentElementID}};
        // An empty slot still gets both keys, with item null and last false, so a reader need not
        // check whether they exist.
        ItemController* item = slot->currentItemController.if_alive();
        s["item"] = item ? json(item->ID) : json(nullptr);
        s["last"] = item ? item->isThisLastItem : false;
        out.push_back(std::move(s));
    }
    return out;
}

json HexesJson(MergeGamePlay& merge) {
    json out = json::array();
    for (const auto& tileRef : merge.tiles()) {
        TileInformation* tile = tileRef.if_alive();
        if (!tile) continue;
        // The type of the tile itself and the land shown for it are separate values, read from two
        // components. A tile without a TileData gives "NONE" and an empty visual name.
        TileData* visual = tile->gameObject().GetComponentInChildren<TileData>();
        const Outline* outline = Outline::FindOn(tile->gameObject());
        out.push_back({{"id", tile->ID},
                       {"type", TileTypeName(tile->type)},
                       {"land", visual ? TileTypeName(visual->type) : "NONE"},
                       {"visual", visual ? visual->gameObject().name : ""},
                       {"isLandChanged", tile->isLandChanged},
                       {"isChangedByNeighbor", tile->isChangedByNeighbor},
                       {"outline", outline && outline->isOn()}});
    }
    return out;
}

// The set of keys depends on what exists: no main camera gives an empty object, and without a
// CameraManager the anchor, canMoveCam and camInPos keys are absent.
json CameraJson(Engine& engine) {
    json out = json::object();
    Camera* camera = Camera::MainOf(engine);
    if (!camera) return out;
    out["position"] = Vec(camera->transform().position());
    out["fov"] = camera->fieldOfView;
    Transform* parent = camera->transform().parent();
    out["parent"] = parent ? parent->gameObject().name : "";
    if (CameraManager* manager = CameraManager::instance.get()) {
        GameObject* anchor = ObjectOf(manager->currenCamParent);
        if (anchor) out["anchor"] = Vec(anchor->transform().position());
        out["canMoveCam"] = manager->canMoveCam();
        out["camInPos"] = manager->camInPos();
    }
    return out;
}

}  // namespace

// The pointers are raw and borrowed from the scene, so use them at once and don't keep them while
// frames run. Without a UIController the list is empty, and that includes the tutorial hand added
// at the end.
std::vector<std::pair<std::string, GameObject*>> UiFieldObjects() {
    std::vector<std::pair<std::string, GameObject*>> out;
    UIController* ui = UIController::instance.get();
    if (!ui) return out;
    // Objects that are gone are dropped here, which is why Dump can dereference each pair's
    // pointer without a check.
    auto add = [&](const std::string& name, GameObject* object) {
        if (object) out.emplace_back(name, object);
    };
    // The index in the name is the position in the source list, so a dead entry leaves a gap and
    // doesn't shift the rest: with areaTxtList[0] gone, the next is still areaTxtList[1].
    auto list = [&](const std::string& name, const auto& refs) {
        for (size_t i = 0; i < refs.size(); ++i)
            add(name + "[" + std::to_string(i) + "]", ObjectOf(refs[i]));
    };
// The name is the member's own spelling turned into a string, so renaming a UIController member
// also changes the name that dumps show and that expectations have to use.
#define HEX_FIELD(field) add(#field, ObjectOf(ui->field))
    HEX_FIELD(commonMainMenuPanel);
    HEX_FIELD(mainPanel);
    HEX_FIELD(mainBarCommonPanel);
    HEX_FIELD(inGamePanel);
    HEX_FIELD(mergePosPanel);
    HEX_FIELD(landChoicePanel);
    HEX_FIELD(endOfAreaWinPanel);
    HEX_FIELD(cardGamepanel);
    HEX_FIELD(UnlockNewElementPanel);
    HEX_FIELD(shopPanel);
    HEX_FIELD(endOfStatePanel);
    HEX_FIELD(titleTxt);
    HEX_FIELD(canvasOverlay);
    HEX_FIELD(stateImage);
    HEX_FIELD(startButton);
    HEX_FIELD(continueButton);
    HEX_FIELD(restartButton);
    HEX_FIELD(coinsStartPosTransform);
    HEX_FIELD(coinsTransfrom);
    HEX_FIELD(coinsText);
    HEX_FIELD(fillBarInGameImage);
    HEX_FIELD(elementCompletedTxt);
    HEX_FIELD(elementTitleTMRPO);
    HEX_FIELD(confirmUpgradePanel);
    HEX_FIELD(confirmUpgradeLevelTmpro);
    HEX_FIELD(confirmUpgradeImage);
    HEX_FIELD(confirmUpgradeButton);
    HEX_FIELD(noMoneyUpgradeButton);
    HEX_FIELD(confirmPriceBG);
    HEX_FIELD(confirmUpgradePriceTmpro);
    HEX_FIELD(exitConfirmUpgradePanelButton);
    HEX_FIELD(eolUnlockElementPanel);
    HEX_FIELD(eolUnlockElementImage);
    HEX_FIELD(eolUnlockElementFillImage);
    HEX_FIELD(unlockNewElement);
    HEX_FIELD(percentageTMPRO);
    HEX_FIELD(addedMoneyTxt);
    HEX_FIELD(unlockedElementImages);
    HEX_FIELD(settingsPanel);
    HEX_FIELD(soundToggleTxt);
    HEX_FIELD(vibrationToggleTxt);
    HEX_FIELD(campaignCompletePanel);
    HEX_FIELD(campaignCompleteTxt);
    HEX_FIELD(fpsToggleTxt);
    HEX_FIELD(fpsCounter);
#undef HEX_FIELD
    list("areaTxtList", ui->areaTxtList);
    list("starsInGameList", ui->starsInGameList);
    list("starsEOLList", ui->starsEOLList);
    list("commonPanelButtonList", ui->commonPanelButtonList);
    list("commonPanelSelectedList", ui->commonPanelSelectedList);
    list("upgradeElementButtonList", ui->upgradeElementButtonList);
    // The hand belongs to MergeGamePlay and not to the UI controller, but it is reported under the
    // same naming scheme.
    if (MergeGamePlay* merge = MergeGamePlay::instance.get()) {
        add("tutorialHandTransform", ObjectOf(merge->tutorialHandTransform));
    }
    return out;
}

json StateDumper::Dump(Engine& engine, bool takeEvents) {
    json out;
    out["frame"] = engine.time().frameCount;
    out["time"] = engine.time().time;
    out["timeScale"] = engine.time().timeScale;
    out["store"] = StoreJson(engine);

    json visible = json::array();
    json texts = json::object();
    // An active object under an inactive parent doesn't count as visible. Texts are collected
    // regardless of visibility, so a text found here is no proof that its panel is shown.
    for (const auto& [name, object] : UiFieldObjects()) {
        if (object->activeInHierarchy()) visible.push_back(name);
        if (const Text* text = object->GetComponent<Text>()) texts[name] = text->text;
    }
    // The card's labels are reached through its own references, which the lookup above doesn't
    // follow. They get compound names such as "upgradeElementButtonList[2].levelTMPRO".
    if (UIController* ui = UIController::instance.get()) {
        for (size_t i = 0; i < ui->upgradeElementButtonList.size(); ++i) {
            const UpgradeElementButton* card = ui->upgradeElementButtonList[i].if_alive();
            if (!card) continue;
            const std::string name = "upgradeElementButtonList[" + std::to_string(i) + "]";
            if (const Text* t = card->levelTMPRO.if_alive()) texts[name + ".levelTMPRO"] = t->text;
            if (const Text* t = card->numberOfCardsTxt.if_alive())
                texts[name + ".numberOfCardsTxt"] = t->text;
        }
    }
    out["visible"] = std::move(visible);
    out["texts"] = std::move(texts);

    // Without a merge game, board and hexes are still present as empty arrays, but the merge,
    // tutorialHand and arrow keys are missing altogether.
    if (MergeGamePlay* merge = MergeGamePlay::instance.get()) {
        out["board"] = BoardJson(*merge);
        out["hexes"] = HexesJson(*merge);
        out["merge"] = {{"isMergeGameOn", merge->isMergeGameOn},
                        {"elementsToWin", merge->_numberOfElementToWin},
                        {"elementsLeft", merge->_currenNumberOfElementToWin},
                        {"canDragItems", merge->canDragItems},
                        {"playerDragingItem", merge->playerDragingItem},
                        {"percentageOfWin", merge->GetPercentageOfWin()},
                        {"elements", merge->_currentElementIDList}};
        // The guide's hand and the arrow over the area.
        GameObject* hand = ObjectOf(merge->tutorialHandTransform);
        // The scale is added only when the hand object exists, while visible is present either way
        // and is false for a missing hand.
        json handJson = {{"visible", hand && hand->activeInHierarchy()}};
        if (hand) handJson["scale"] = hand->transform().localScale().x;
        out["tutorialHand"] = std::move(handJson);
        GameObject* arrow = ObjectOf(merge->_arrow);
        out["arrow"] = arrow ? json(Vec(arrow->transform().position())) : json(nullptr);
    } else {
        out["board"] = json::array();
        out["hexes"] = json::array();
    }
    out["camera"] = CameraJson(engine);
    if (GameManager* game = GameManager::instance.get()) out["isGameOn"] = game->isGameOn;
    if (const AudioMixer* mixer = engine.Find<AudioMixer>()) {
        float db = 0.0f;
        // The key is left out when the mixer doesn't report the parameter, so the initial 0 is
        // never mistaken for a real volume.
        if (mixer->GetFloat("MasterVol", db)) out["masterVolume"] = db;
    }

    json analytics = json::array();
    json haptics = json::array();
    json sounds = json::array();
    json log = json::array();
    if (AnalyticsClient* client = engine.Find<AnalyticsClient>()) {
        // Taking empties the client's whole list, so events other than "progression" are used up
        // as well, although the filter below keeps them out of the dump.
        const auto events = takeEvents ? client->TakeEvents() : client->events();
        for (const AnalyticsEvent& e : events) {
            if (e.event != "progression") continue;
            json j = {{"status", ProgressionStatusName(e.status)}, {"progression", e.progression}};
            j["score"] = e.score ? json(*e.score) : json(nullptr);
            analytics.push_back(std::move(j));
        }
    }
    if (Haptics* h = engine.Find<Haptics>()) {
        const auto played = takeEvents ? h->TakePlayed() : h->played();
        for (const HapticRecord& r : played) haptics.push_back(HapticPresetName(r.preset));
    }
    if (Audio* audio = engine.Find<Audio>()) {
        const auto plays = takeEvents ? audio->TakePlays() : audio->plays();
        for (const PlayRecord& p : plays) sounds.push_back(p.source);
    }
    const auto& lines = Log::Lines();
    if (logSeen_ > lines.size()) logSeen_ = 0;  // the log was cleared meanwhile
    for (size_t i = logSeen_; i < lines.size(); ++i) log.push_back(lines[i]);
    if (takeEvents) logSeen_ = lines.size();
    out["events"] = {
        {"analytics", analytics}, {"haptics", haptics}, {"sounds", sounds}, {"log", log}};
    return out;
}

}  // namespace hex::app
